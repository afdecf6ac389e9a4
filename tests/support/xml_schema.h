// Validating XML documents against the FGDC metadata schema of the fixtures
// (tests/fixtures/fgdc-schema) with xmllint, which scripts/setup installs.
#ifndef TESTS_SUPPORT_XML_SCHEMA_H_
#define TESTS_SUPPORT_XML_SCHEMA_H_

#include <string>
#include <string_view>
#include <vector>

#include "tests/support/cli_case.h"
#include "tests/support/cli_runner.h"

namespace kit::testing {

// The primary schema file, which includes the ten section files beside it.
std::filesystem::path fgdc_schema();

// The elements of one run's output, each as its own document: the text up to
// and including each end_tag ("</srcinfo>\n"). Text after the last one is a
// test failure.
std::vector<std::string> elements_of(const std::string& out,
                                     std::string_view end_tag);

// The elements that the expected outputs of cases hold, each as its own
// document (elements_of each case's out).
std::vector<std::string> elements_of_cases(const std::vector<cli_case>& cases,
                                           std::string_view end_tag);

// Writes each document to dir as a file of its own and validates them all in
// one run of `xmllint --noout --schema`. Returns what xmllint says about the
// documents that are not valid (each named by its file, document_1.xml for
// the first), or about its own failure; empty when every document is valid.
// Requires: documents not empty.
std::string fgdc_schema_failures(const scratch_dir& dir,
                                 const std::vector<std::string>& documents);

}  // namespace kit::testing

#endif  // TESTS_SUPPORT_XML_SCHEMA_H_

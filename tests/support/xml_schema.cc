/*
 * Checks XML by writing it to files, running xmllint on them as a child process and reducing its
 * report to the lines that matter. The splitting functions cut a converter's joined output into
 * single documents, the form the check takes.
 */
#include "tests/support/xml_schema.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <sstream>

#include "tests/support/child_process.h"

namespace kit::testing {

std::filesystem::path fgdc_schema() {
  return fixture_dir() / "fgdc-schema" / "fgdc-std-001-1998.xsd";
}

std::string fgdc_schema_failures(const scratch_dir& dir,
                                 const std::vector<std::string>& documents) {
  child_setup setup{
      .words = {"xmllint", "--noout", "--schema", fgdc_schema().string()},
      .dir = dir.path()};
  for (std::size_t i = 0; i < documents.size(); ++i) {
    const std::string name = "document_" + std::to_string(i + 1) + ".xml";
    dir.write(name, documents[i]);
    setup.words.push_back(name);
  }
  const std::filesystem::path report = dir.file("xmllint.report");
  const int fd = open(report.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  if (fd < 0)
    return "could not create " + report.string();
  // Output and errors share one descriptor, so the report holds both in the order written.
  setup.streams = {0, fd, fd};
  const int status = run_child(setup);
  close(fd);
  const std::string said = read_file(report).value_or("");
  if (status == 0)
    return "";

  // xmllint names every valid document too; only the others matter.
  std::string failures;
  std::istringstream lines(said);
  for (std::string line; std::getline(lines, line);) {
    // The length test must come first: for a shorter line the subtraction would wrap around and
    // compare would throw. "document_1.xml validates" has 24 characters, so its last 10 are
    // compared from position 14 and the line is dropped.
    const std::string_view valid = " validates";
    if (line.size() < valid.size() ||
        line.compare(line.size() - valid.size(), valid.size(), valid) != 0) {
      failures += line + '\n';
    }
  }
  // A failed run must not return an empty string, which callers take as success.
  if (failures.empty()) {
    failures = "xmllint ended with status " + std::to_string(status) +
               " (is libxml2-utils installed? scripts/setup installs it)\n";
  }
  return failures;
}

std::vector<std::string> elements_of(const std::string& out,
                                     std::string_view end_tag) {
  std::vector<std::string> elements;
  for (std::size_t at = 0; at < out.size();) {
    const std::size_t close = out.find(end_tag, at);
    if (close == std::string::npos) {
      ADD_FAILURE() << "text after the last element: " << out.substr(at);
      break;
    }
    // With end tag "</a>\n", "<a>1</a>\n<a>2</a>\n" is cut at 9 and 18, where the loop ends.
    elements.push_back(out.substr(at, close + end_tag.size() - at));
    at = close + end_tag.size();
  }
  return elements;
}

std::vector<std::string> elements_of_cases(const std::vector<cli_case>& cases,
                                           std::string_view end_tag) {
  std::vector<std::string> documents;
  for (const cli_case& c : cases) {
    const std::vector<std::string> elements = elements_of(c.out, end_tag);
    documents.insert(documents.end(), elements.begin(), elements.end());
  }
  return documents;
}

}  // namespace kit::testing

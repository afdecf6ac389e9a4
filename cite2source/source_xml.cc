/*
 * Turns one reference at a time into a <srcinfo> element. A reference is parsed into citation
 * fields, map_source_values makes them into values fit for XML and fills required gaps with
 * placeholders, and write_srcinfo lays these out in a fixed nesting. The converter's warnings
 * about a reference go out before its element is written. Between references the converter keeps
 * the running number, the abbreviations met so far and whether the Windows-1252 note has been
 * given. The contribution text is prepared once, in the constructor, and reused for the references
 * that follow.
 */
#include "cite2source/source_xml.h"

#include <algorithm>
#include <array>
#include <utility>

#include "common/case_compare.h"
#include "common/char_class.h"

namespace cite2source {
namespace {

constexpr std::string_view unpublished_value = "Unpublished material";

// The bare DOI prefix must stay at index 2, where bare_doi_prefix refers to it. It includes "10."
// so that the scheme followed by anything else is not taken for an address.
constexpr std::array<std::string_view, 3> link_prefixes = {
    "https://", "http://", "doi:10."};
// A bare DOI, which becomes a web address as the resolver's address followed
// by the DOI without its scheme.
constexpr const std::string_view& bare_doi_prefix = link_prefixes[2];
constexpr std::string_view doi_scheme = "doi:";
constexpr std::string_view doi_resolver = "https://doi.org/";

// The schema's digit forms of a date: YYYY, YYYYMM or YYYYMMDD.
bool is_digit_date(std::string_view date) {
  // So 1987 and 19870412 pass, while 198, 1987a and an empty date do not.
  return (date.size() == 4 || date.size() == 6 || date.size() == 8) &&
         std::all_of(date.begin(), date.end(),
                     [](char c) { return kit::is_digit(c); });
}

bool is_date_word(std::string_view date) {
  // The date must equal a listed word exactly, letter case included; the caller has trimmed it.
  return std::find(date_words.begin(), date_words.end(), date) !=
         date_words.end();
}

// The address prefix at the start of text; null when there is none. An
// address must hold something after its prefix.
const std::string_view* link_prefix(std::string_view text) {
  for (const std::string_view& prefix : link_prefixes) {
    if (text.size() > prefix.size() &&
        kit::equal_ignore_case(text.substr(0, prefix.size()), prefix)) {
      // Points into link_prefixes itself, so a caller can tell which prefix matched by comparing
      // addresses.
      return &prefix;
    }
  }
  return nullptr;
}

// A denominator of digits alone, without leading zeros; empty when the
// scale is not a whole number above 1, which the schema refuses.
std::string_view whole_scale(std::string_view scale) {
  if (!std::all_of(scale.begin(), scale.end(),
                   [](char c) { return kit::is_digit(c); })) {
    return {};
  }
  // For "000" the search finds nothing and returns npos; min cuts that to the size, so the whole
  // text goes and the result is empty. "0024000" becomes "24000". An empty scale also passes the
  // digit test above and ends up empty here.
  scale.remove_prefix(std::min(scale.find_first_not_of('0'), scale.size()));
  if (scale.empty() || scale == "1")
    return {};
  return scale;
}

// Makes values fit for XML one after another, gathering what was changed.
struct value_maker {
  // One maker serves a whole reference, so this adds up the changes over its fields.
  kit::xml_text_changes changes;

  std::string operator()(std::string_view raw, std::string_view if_blank) {
    kit::xml_value value = kit::make_xml_value(raw, if_blank);
    changes |= value.changes;
    // A member of a local object is not moved on return by itself; std::move avoids a copy of the
    // text.
    return std::move(value.text);
  }
};

// Joins pieces with "; " and skips empty ones, so no separator is left at either end or doubled.
void append_other_citation(std::string& other, std::string_view piece) {
  if (piece.empty())
    return;
  if (!other.empty())
    other += "; ";
  other += piece;
}

// Writes <serinfo> and <pubinfo> of a <citeinfo>, each when it is had.
void write_series_and_publication(kit::xml_writer& xml, bool has_series,
                                  const std::string& series_name,
                                  const std::string& issue,
                                  bool has_publication,
                                  const std::string& place,
                                  const std::string& publisher) {
  // Serves both the reference and its larger work. The flags, not the strings, decide: when a flag
  // is set the mapping has already filled a blank partner with the placeholder.
  if (has_series) {
    xml.open("serinfo");
    xml.element("sername", series_name);
    xml.element("issue", issue);
    xml.close();
  }
  if (has_publication) {
    xml.open("pubinfo");
    xml.element("pubplace", place);
    xml.element("publish", publisher);
    xml.close();
  }
}

}  // namespace

// Splits an issue into its text and a trailing address. Only the last run without whitespace is
// searched. For "v. 12, doi:10.5/x." the full stop goes, the run starts at 7, the link becomes the
// resolver's address followed by "10.5/x", and the issue is left as "v. 12".
issue_and_link cut_online_link(std::string_view issue) {
  std::string_view body = kit::trim_space(issue);
  // Full stops after an address end the reference, not the address.
  while (!body.empty() && body.back() == '.')
    body.remove_suffix(1);
  std::size_t run = body.size();
  while (run > 0 && !kit::is_space(body[run - 1]))
    --run;
  // An address may start the run or follow a comma or semicolon inside it: in "12;doi:10.5/x" it
  // is found at 3. The leftmost match wins and takes the rest of the run with it.
  for (std::size_t start = run; start < body.size(); ++start) {
    if (start != run && body[start - 1] != ',' && body[start - 1] != ';')
      continue;
    const std::string_view* prefix = link_prefix(body.substr(start));
    if (prefix == nullptr)
      continue;
    issue_and_link result;
    const std::string_view link = body.substr(start);
    // Comparing addresses works because bare_doi_prefix is a reference to the array element that
    // link_prefix returns.
    if (prefix == &bare_doi_prefix) {
      result.link = doi_resolver;
      // Drops the scheme by its length, so "DOI:" in capitals goes just as well.
      result.link += link.substr(doi_scheme.size());
    } else {
      result.link = link;
    }
    std::string_view rest = kit::trim_space(body.substr(0, start));
    // Removes the one mark that parted the issue from the address; a mark before that one belongs
    // to the issue and stays.
    if (!rest.empty() &&
        (rest.back() == ',' || rest.back() == ';' || rest.back() == '.')) {
      rest.remove_suffix(1);
    }
    result.issue = kit::trim_space(rest);
    return result;
  }
  // Without an address the issue goes back as it came, its final full stops included.
  return {issue, {}};
}

source_values map_source_values(const citation_fields& fields,
                                std::string_view contribution) {
  source_values values;
  value_maker value;
  // Other details come first in the other citation, then a date that is not in digits, then a
  // scale the schema refuses; the order of the calls below sets this.
  append_other_citation(values.other_citation,
                        value(fields.other_citation_details, ""));

  // A split author list gives one originator for each entry; without one the whole author part
  // stands as a single originator.
  if (fields.authors) {
    for (std::size_t i = 0; i < fields.authors->count; ++i)
      values.originators.push_back(
          value(fields.authors->entries[i], unknown_value));
  } else {
    values.originators.push_back(value(fields.author_part, unknown_value));
  }
  // An author part of «ed.» alone leaves no entry; the schema wants one.
  if (values.originators.empty())
    values.originators.emplace_back(unknown_value);

  const std::string_view date = kit::trim_space(fields.date);
  if (is_digit_date(date)) {
    values.pubdate = date;
    values.calendar_date = date;
  } else {
    // A date that is not in digits cannot stand in the date elements, so its own wording is kept
    // in the other citation.
    values.pubdate = is_date_word(date) ? unpublished_value : unknown_value;
    values.calendar_date = unknown_value;
    append_other_citation(values.other_citation, value(date, ""));
  }
  values.title = value(fields.title, unknown_value);

  // The any-style reader gives the address it found; the default parser
  // leaves one at the end of the issue, where it is cut off either way.
  const bool linked = *fields.online_linkage != '\0';
  // The cut is made even when a link was already given: the issue must lose its address, and
  // cut.link is then left unused.
  issue_and_link cut = cut_online_link(fields.issue_identification);
  // The series name may be the very same text as the issue; it loses the
  // address with it.
  const std::string_view series_name =
      fields.series_name == fields.issue_identification
          ? cut.issue
          : std::string_view(fields.series_name);
  // Blank values must come back empty here, not as the placeholder, or has_series would hold for
  // every reference. Only once one of the pair is known to have text is the other filled in.
  values.series_name = value(series_name, "");
  values.issue = value(cut.issue, "");
  values.has_series = !values.series_name.empty() || !values.issue.empty();
  if (values.has_series) {
    if (values.series_name.empty())
      values.series_name = unknown_value;
    if (values.issue.empty())
      values.issue = unknown_value;
  }
  // Only the link that is used passes through value, so changes to the other are not reported.
  values.online_link =
      linked ? value(fields.online_linkage, "") : value(cut.link, "");
  values.place = value(fields.publication_place, "");
  values.publisher = value(fields.publisher, "");
  values.has_publication = !values.place.empty() || !values.publisher.empty();
  if (values.has_publication) {
    if (values.place.empty())
      values.place = unknown_value;
    if (values.publisher.empty())
      values.publisher = unknown_value;
  }
  if (fields.larger_work != nullptr) {
    const larger_work_fields& work = *fields.larger_work;
    larger_work_values& lwork = values.larger_work;
    values.has_larger_work = true;
    for (const std::string_view originator : work.originators)
      lwork.originators.push_back(value(originator, unknown_value));
    if (lwork.originators.empty())
      lwork.originators.emplace_back(unknown_value);
    // The larger work takes the reference's publication date, which must therefore be settled
    // before this point.
    lwork.pubdate = values.pubdate;
    lwork.title = value(work.title, unknown_value);
    lwork.series_name = value(work.series_name, "");
    // The larger work's issue is kept whole; no address is cut from it.
    lwork.issue = value(work.issue_identification, "");
    lwork.has_series = !lwork.series_name.empty() || !lwork.issue.empty();
    if (lwork.has_series) {
      if (lwork.series_name.empty())
        lwork.series_name = unknown_value;
      if (lwork.issue.empty())
        lwork.issue = unknown_value;
    }
    lwork.place = value(work.publication_place, "");
    lwork.publisher = value(work.publisher, "");
    lwork.has_publication = !lwork.place.empty() || !lwork.publisher.empty();
    if (lwork.has_publication) {
      if (lwork.place.empty())
        lwork.place = unknown_value;
      if (lwork.publisher.empty())
        lwork.publisher = unknown_value;
    }
  }

  // Built from a pointer, the view ends at the first NUL of the field.
  const std::string_view scale = fields.scale_denominator.data();
  const std::string_view whole = whole_scale(scale);
  // "24000" becomes the scale element, while "12.5" or "1" is kept as "scale 1:12.5" or "scale
  // 1:1" in the other citation.
  if (!whole.empty()) {
    values.scale = whole;
  } else if (!scale.empty()) {
    append_other_citation(values.other_citation,
                          "scale 1:" + std::string(scale));
  }

  values.abbreviation = value(citation_abbreviation(fields), unknown_value);
  // Taken as given: the constructor has already made it fit and reported its changes, so they do
  // not count against this reference.
  values.contribution = contribution;
  // Copied after the last use of value; a later call would go unreported.
  values.changes = value.changes;
  return values;
}

// Each close ends the innermost open element, so the order of the calls alone sets the nesting.
// Optional elements without a value are left out.
void write_srcinfo(const source_values& values, std::string& out) {
  kit::xml_writer xml(&out);
  xml.open("srcinfo");
  xml.open("srccite");
  xml.open("citeinfo");
  for (const std::string& originator : values.originators)
    xml.element("origin", originator);
  xml.element("pubdate", values.pubdate);
  xml.element("title", values.title);
  write_series_and_publication(xml, values.has_series, values.series_name,
                               values.issue, values.has_publication,
                               values.place, values.publisher);
  if (!values.other_citation.empty())
    xml.element("othercit", values.other_citation);
  if (!values.online_link.empty())
    xml.element("onlink", values.online_link);
  if (values.has_larger_work) {
    const larger_work_values& work = values.larger_work;
    // The larger work sits inside the outer <citeinfo>, which is why that one is still open here.
    xml.open("lworkcit");
    xml.open("citeinfo");
    for (const std::string& originator : work.originators)
      xml.element("origin", originator);
    xml.element("pubdate", work.pubdate);
    xml.element("title", work.title);
    write_series_and_publication(xml, work.has_series, work.series_name,
                                 work.issue, work.has_publication, work.place,
                                 work.publisher);
    xml.close();
    xml.close();
  }
  // Ends the outer <citeinfo> and <srccite>, so that the scale and what follows lie directly in
  // <srcinfo>.
  xml.close();
  xml.close();
  if (!values.scale.empty())
    xml.element("srcscale", values.scale);
  xml.element("typesrc", "paper");
  xml.open("srctime");
  xml.open("timeinfo");
  xml.open("sngdate");
  // Holds a digit date or the unknown placeholder; the wording for unpublished material goes only
  // into <pubdate>.
  xml.element("caldate", values.calendar_date);
  xml.close();
  xml.close();
  xml.element("srccurr", "publication date");
  xml.close();
  xml.element("srccitea", values.abbreviation);
  xml.element("srccontr", values.contribution);
  xml.close();
}

// Brings an abbreviation to a form in which two that differ only in whitespace are equal: " Hill
// 1987 " becomes "Hill 1987". Letter case still counts.
std::string abbreviation_key(std::string_view abbreviation) {
  std::string key;
  bool blank = false;
  for (const char c : abbreviation) {
    if (c == ' ' || c == '\t' || c == '\n' || c == '\r') {
      // A blank is only remembered, and only once the key has text; it is written when another
      // character follows. Leading and trailing whitespace thus never reach the key.
      blank = !key.empty();
      continue;
    }
    if (blank)
      key += ' ';
    blank = false;
    key += c;
  }
  return key;
}

source_xml_converter::source_xml_converter(std::string_view input_path,
                                           const char* contribution,
                                           kit::block_writer& out,
                                           kit::block_writer& warnings,
                                           any_style_reader* any_style)
    : input_path_(input_path),
      out_(out),
      warnings_(warnings),
      any_style_(any_style) {
  // Without the option the placeholder stands in, and there is no user text to warn about.
  if (contribution == nullptr) {
    contribution_ = unknown_value;
    return;
  }
  const kit::xml_value value = kit::make_xml_value(contribution, unknown_value);
  contribution_ = value.text;
  constexpr std::string_view where = "the --contribution text";
  if (value.changes.windows_1252)
    kit::write_windows_1252_note(warnings_, where);
  if (value.changes.unfit_characters)
    kit::write_unfit_characters_warning(warnings_, where);
}

void source_xml_converter::convert(char* reference) {
  // Empty references are passed over before counting, so the number in a warning counts only those
  // that yield an element.
  if (reference == nullptr || *reference == '\0')
    return;
  ++references_;
  // Both readers write their own warnings while reading, so these come before the ones made below.
  const source_values values = map_source_values(
      any_style_ != nullptr ? any_style_->read(reference, warnings_)
                            : parse_reference(reference, warnings_),
      contribution_);

  // The Windows-1252 note is given once for the whole input, while unfit characters are reported
  // for each reference that holds them.
  if (values.changes.windows_1252 && !noted_windows_1252_) {
    kit::write_windows_1252_note(warnings_, input_path_);
    noted_windows_1252_ = true;
  }
  if (values.changes.unfit_characters) {
    kit::write_unfit_characters_warning(
        warnings_, "reference " + std::to_string(references_));
  }
  // A lineage holds each abbreviation once; the user hears of a repeated
  // one the first time it repeats.
  const auto [entry, first] =
      abbreviations_.try_emplace(abbreviation_key(values.abbreviation), false);
  // The stored flag tells whether the user has been warned. The first reference enters the key
  // with false, the second warns and sets it, and a third stays silent; the elements are written
  // regardless.
  if (!first && !entry->second) {
    entry->second = true;
    warnings_.write("Warning: abbreviation \"");
    warnings_.write(entry->first);
    warnings_.write(
        "\" stands for more than one reference; a lineage must hold each "
        "only once\n");
    warnings_.end_unit();
  }

  // The string is kept as a member and emptied for each reference, so that its room can be used
  // again.
  element_.clear();
  write_srcinfo(values, element_);
  out_.write(element_);
  out_.end_unit();
}

}  // namespace cite2source

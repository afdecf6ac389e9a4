// Writes a DBF table of ten fields of mixed types and about the given size
// to standard output, for the table2attr benchmark:
//
//   dbf_table BYTES > table.dbf
//
// NAME C 20 (every value its own), CLASS C 4 (5 values), AREA N 12.3,
// LENGTH N 10.2, RATIO F 12.6, COUNT I 4, SURVEYED D 8, PAVED L 1,
// NOTES M 10, ZONE C 2 (15 values); every 50th record deleted, every 7th
// AREA blank. The values follow from the record number alone, so every run
// writes the same bytes.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

struct field {
  const char* name;
  char type;
  int length;
  int decimals;
};

constexpr field fields[] = {
    {"NAME", 'C', 20, 0},    {"CLASS", 'C', 4, 0},  {"AREA", 'N', 12, 3},
    {"LENGTH", 'N', 10, 2},  {"RATIO", 'F', 12, 6}, {"COUNT", 'I', 4, 0},
    {"SURVEYED", 'D', 8, 0}, {"PAVED", 'L', 1, 0},  {"NOTES", 'M', 10, 0},
    {"ZONE", 'C', 2, 0},
};

void put_le(std::string& out, std::uint32_t value, int bytes) {
  for (int k = 0; k < bytes; ++k)
    out += static_cast<char>((value >> (8 * k)) & 0xFF);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: dbf_table BYTES\n");
    return 2;
  }
  const std::uint64_t wanted = std::strtoull(argv[1], nullptr, 10);
  constexpr int field_count = sizeof fields / sizeof fields[0];
  const int header_length = 32 + 32 * field_count + 1;
  int record_length = 1;
  for (const field& f : fields)
    record_length += f.length;
  const auto records = static_cast<std::uint32_t>(
      (wanted - static_cast<std::uint64_t>(header_length) - 1) /
      static_cast<std::uint64_t>(record_length));

  std::string header;
  header += '\x03';
  header += "\x7e\x0c\x11";
  put_le(header, records, 4);
  put_le(header, static_cast<std::uint32_t>(header_length), 2);
  put_le(header, static_cast<std::uint32_t>(record_length), 2);
  header.append(20, '\0');
  for (const field& f : fields) {
    std::string descriptor(32, '\0');
    descriptor.replace(0, std::string(f.name).size(), f.name);
    descriptor[11] = f.type;
    descriptor[16] = static_cast<char>(f.length);
    descriptor[17] = static_cast<char>(f.decimals);
    header += descriptor;
  }
  header += '\r';
  std::fwrite(header.data(), 1, header.size(), stdout);

  static const char* const classes[] = {"ART", "COL", "LOC", "HWY", "PRIV"};
  std::vector<char> block;
  char record[256];
  for (std::uint32_t i = 0; i < records; ++i) {
    const std::uint32_t mix = i * 2654435761u;
    const int length =
        std::snprintf(record, sizeof record, "%c%-20.20s%-4s%12s%10.2f%12.6f",
                      i % 50 == 49 ? '*' : ' ',
                      ("Parcel " + std::to_string(i)).c_str(), classes[mix % 5],
                      i % 7 == 3 ? ""
                                 : (std::to_string(mix % 100000) + "." +
                                    std::to_string(100 + mix % 900).substr(1))
                                       .c_str(),
                      static_cast<double>(mix % 1000000) / 100.0,
                      static_cast<double>(mix % 2000000) / 1000000.0 - 1.0);
    std::string rest(record, static_cast<std::size_t>(length));
    put_le(rest, mix % 200000 - 100000, 4);
    char date[16];
    std::snprintf(date, sizeof date, "%04u%02u%02u", 1990 + mix % 30,
                  1 + mix % 12, 1 + mix % 28);
    rest += date;
    rest += "TFYN?"[mix % 5];
    rest += "        12";
    char zone[4];
    std::snprintf(zone, sizeof zone, "%02u", mix % 15);
    rest += zone;
    block.insert(block.end(), rest.begin(), rest.end());
    if (block.size() > (1u << 20)) {
      std::fwrite(block.data(), 1, block.size(), stdout);
      block.clear();
    }
  }
  block.push_back('\x1a');
  std::fwrite(block.data(), 1, block.size(), stdout);
  return 0;
}

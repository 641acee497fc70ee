// tablegen: compiles the design CSVs into the game's table file.
//   tablegen <csv folder> <output TableData.bin>
// A CSV that does not match its record is reported as file:line:column and nothing is written.
#include <cstdio>
#include <exception>
#include <filesystem>
#include <fstream>
#include <system_error>

#include "game/data/TableCsv.h"
#include "game/data/TableWriter.h"

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: tablegen <csv folder> <output file>\n");
        return 2;
    }
    const std::filesystem::path folder = argv[1], output = argv[2];
    try {
        brisko::TableData tables = brisko::TableCsv::CompileFolder(folder);
        std::vector<uint8_t> bytes = brisko::WriteTableFile(tables);

        // Written beside the target and renamed over it, so a failed run never leaves half a file.
        std::filesystem::create_directories(output.parent_path().empty() ? "."
                                                                         : output.parent_path());
        std::filesystem::path temporary = output;
        temporary += ".tmp";
        {
            std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
            out.write(reinterpret_cast<const char*>(bytes.data()),
                      static_cast<std::streamsize>(bytes.size()));
            if (!out.flush()) {
                std::fprintf(stderr, "tablegen: cannot write %s\n", temporary.string().c_str());
                return 1;
            }
        }
        std::filesystem::rename(temporary, output);
        size_t rows = 0;
        brisko::ForEachRecordType([&](auto r) { rows += tables.List<decltype(r)>().size(); });
        std::printf("tablegen: %d tables, %zu rows, %zu bytes -> %s\n", brisko::kTableCount, rows,
                    bytes.size(), output.string().c_str());
        return 0;
    } catch (const brisko::TableCsvError& e) {
        std::fprintf(stderr, "tablegen: error: %s/%s\n", folder.string().c_str(), e.what());
    } catch (const std::exception& e) {
        std::fprintf(stderr, "tablegen: error: %s\n", e.what());
    }
    return 1;
}

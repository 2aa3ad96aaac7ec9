// Arbitrary bytes for the year-data tool: as a year file they get a report from check
// (never a crash, a hang or a stray access) and come back unchanged from dump and build;
// as a source, build converts them or refuses them with positions.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "tools/data/source_form.h"
#include "tools/data/year_check.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);

    const tools::data::CheckResult result = tools::data::checkYearFile("TAVRA99.TVD", bytes);
    const std::string report = tools::data::formatCheck("TAVRA99.TVD", bytes, result, {});
    if (report.empty()) std::abort();
    for (const tools::data::Problem& problem : result.problems)
        if (problem.offset > static_cast<std::int32_t>(size)) std::abort();

    std::string rebuilt;
    std::vector<tools::data::SourceError> errors;
    if (!tools::data::buildFromSource(tools::data::dumpSource(bytes), rebuilt, errors) || rebuilt != bytes) std::abort();

    std::string converted;
    if (!tools::data::buildFromSource(bytes, converted, errors) && errors.empty()) std::abort();
    return 0;
}

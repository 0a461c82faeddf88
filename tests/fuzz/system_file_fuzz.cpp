// Fuzz target of the System File reader: any bytes as a ".lms" file. A file is read
// with counts that fit their arrays and a model the refit can run, or refused with one
// message and the records left as they were (system_file_invariants.h, shared with the
// damaged-file test).

#include "data/system_file.h"
#include "fuzz_support.h"
#include "system_file_invariants.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    AppState& app = fuzz::state();
    const QString path = fuzz::writeInput(QStringLiteral("input.lms"), data, size);
    const filetest::RecordsBefore before = filetest::recordsBefore(app);
    fuzz::CountingMessages messages;
    const bool read = ReadSystemFile(path, app, messages);
    const std::string fault = filetest::systemFileReadFault(before, app, read, messages.shown);
    if (!fault.empty())
        fuzz::fail(fault);
    return 0;
}

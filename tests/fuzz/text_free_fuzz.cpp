// Fuzz target of the text data reader in free format: the first byte of the input
// picks the field numbers, the rest is the file. The preview, the separator detection
// and every record reader of the four separators run as File > Open runs them.

#include "data/text_reader.h"
#include "text_data_checks.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 1)
        return 0;
    DataStore& d = fuzz::state().Data;
    const std::uint8_t fields = data[0];
    const QString path = fuzz::writeInput(QStringLiteral("free.txt"), data + 1, size - 1);
    d.DataOpenPath = path;
    fuzz::CountingMessages preview;
    ReadTextPreview(d, path, preview);
    fuzz::checkPreview(d, preview);
    if (d.DataLoadError != 0)
        return 0;
    d.DataFormat = 1;
    d.DataFieldAge = 1 + (fields & 3);
    d.DataFieldMeasure = 1 + ((fields >> 2) & 3);
    d.DataFieldWeight = (fields >> 4) & 3;    // 0: no weight field
    d.DataFieldSelector = (fields >> 6) & 3;  // 0: no selector field
    fuzz::CountingMessages read;
    ReadTextDataFile(d, path, read);
    fuzz::checkRecords(d, read);
    return 0;
}

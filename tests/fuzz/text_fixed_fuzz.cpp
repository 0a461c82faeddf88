// Fuzz target of the text data reader in fixed format: the first five bytes of the
// input give the columns and the implied decimals (any whole number a stored layout
// could hold, also outside the range the data-type dialog accepts), the rest is the
// file.

#include "data/text_reader.h"
#include "text_data_checks.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    constexpr std::size_t LayoutBytes = 5;
    if (size < LayoutBytes)
        return 0;
    DataStore& d = fuzz::state().Data;
    const QString path = fuzz::writeInput(QStringLiteral("fixed.txt"), data + LayoutBytes, size - LayoutBytes);
    d.DataOpenPath = path;
    fuzz::CountingMessages preview;
    ReadTextPreview(d, path, preview);
    fuzz::checkPreview(d, preview);
    if (d.DataLoadError != 0)
        return 0;
    d.DataFormat = 2;
    d.DataFixAgeStart = 1 + (data[0] & 7);
    d.DataFixAgeEnd = d.DataFixAgeStart + (data[0] >> 3) - 1;  // may end before it starts
    d.DataFixMeasureStart = 1 + (data[1] & 15);
    d.DataFixMeasureEnd = d.DataFixMeasureStart + (data[1] >> 4);
    d.DataFixAgeDecimals = static_cast<std::int8_t>(data[2]) * 4;  // -512..508
    d.DataFixMeasureDecimals = static_cast<std::int8_t>(data[3]);
    d.DataFixWeightStart = data[4] & 1 ? 20 : 0;
    d.DataFixWeightEnd = data[4] & 1 ? 20 + ((data[4] >> 1) & 3) : 0;
    d.DataFixWeightDecimals = (data[4] >> 3) & 31;
    d.DataFixSelectorStart = data[4] & 0x80 ? 25 : 0;
    d.DataFixSelectorEnd = data[4] & 0x80 ? 27 : 0;
    fuzz::CountingMessages read;
    ReadTextDataFile(d, path, read);
    fuzz::checkRecords(d, read);
    return 0;
}

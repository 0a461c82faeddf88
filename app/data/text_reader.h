#pragma once
// The text data file reader: the preview of a file's first lines with the detection
// of its field separator, the reader of every record by the layout the data-type
// dialog stored, and the folder of the current data set.
// Called by the File menu's text data road; writes the record columns of a DataStore.

#include "data/data_store.h"
#include "data/messages.h"

#include <QString>

#include <cstdint>

// Implied decimals of a fixed-format variable: a field without "." is divided by 10 to
// this power. Outside the range such a field reads as missing.
inline constexpr std::int32_t MinImpliedDecimals = 0;
inline constexpr std::int32_t MaxImpliedDecimals = 15;
constexpr bool ImpliedDecimalsAccepted(std::int32_t decimals)
{
    return decimals >= MinImpliedDecimals && decimals <= MaxImpliedDecimals;
}

// Bytes of a line that the preview keeps; the rest of a longer line is not shown.
inline constexpr qsizetype MaxPreviewLineBytes = 4096;

// The refusal of a text file saved as UTF-16 or UTF-32 (encoding "UTF-16 LE",
// "UTF-16 BE", "UTF-32 LE" or "UTF-32 BE"), which the readers do not take: it names the
// encoding and says how to save the file.
inline QString WideTextRefused(const QString& encoding)
{
    return QStringLiteral("The file is saved as %1 (Unicode) text, which this program cannot read. "
                          "Save it as UTF-8 or as plain text and open it again.")
        .arg(encoding);
}

// Reads up to MaxPreviewLines lines of the file into DataPreview and detects the
// separator (DataSeparator, DataDecimalComma): the one most of the lines read share,
// the line after the preview included (on a tie the later line's); lines without one
// have no say, so a last line cut short or a closing word never leaves the file
// without a separator. Nothing after the line that follows the preview is read. DataFormat
// := 0. A file that cannot be read, or with a line longer than FileLines takes:
// "Error encountered in opening file." titled "Text Editor", DataLoadError := 1. A
// UTF-16 or UTF-32 file (with or without its byte-order mark) is refused here, before
// the data-type dialog: WideTextRefused, DataLoadError := 1.
void ReadTextPreview(DataStore& data, const QString& path, Messages& messages);

// The SeparatorCode of a line (TAB before semicolon before blank; comma only when
// none of them is usable) and the decimal-comma flag it implies.
void DetectSeparator(DataStore& data, const QString& line, std::int16_t& separator);

// Reads every record of the file by the stored layout into records 1..DataRowCount,
// one line at a time, at most MaxRecords (" Files not loaded completely." when more
// follow). On success DataPath := DataOpenPath; the caller adds the file to the
// recent-file list. A file that cannot be read (a line longer than FileLines takes
// included), a UTF-16 or UTF-32 file, or one that yields no record is reported and
// sets DataLoadError; when no record read and numbers were written with the other
// decimal separator, the message names both separators, and when no line of a
// free-format file holds a separator, it says so and shows a line. A line without age
// and measurement is no record and is counted in DataSkippedLineCount.
void ReadTextDataFile(DataStore& data, const QString& path, Messages& messages);

// After ReadTextDataFile: the question to ask before the records read replace the
// data shown, when fields holding digits could not be read as numbers in the user's
// locale. It says how many lines were passed over, how many values of the records
// read are missing and, when some of them read with the other decimal separator,
// which one was expected (otherwise it speaks of values that are not numbers); OK takes
// the records, Cancel keeps the data shown. Empty for a file whose numbers all read.
QString UnreadNumbersQuestion(const DataStore& data);

// Parse one line into record i; a line without age and measurement is no record and
// takes i back by one. Numbers are read in the user's locale.
void ReadRecordSpace(DataStore& data, const QString& line, std::int32_t& i);
void ReadRecordTab(DataStore& data, const QString& line, std::int32_t& i);
void ReadRecordComma(DataStore& data, const QString& line, std::int32_t& i);
void ReadRecordSemicolon(DataStore& data, const QString& line, std::int32_t& i);
void ReadRecordFixed(DataStore& data, const QString& line, std::int32_t& i);

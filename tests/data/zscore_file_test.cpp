// The Z-score file: byte for byte for the sample data set, in both decimal points,
// every age and measurement read back as the record's, and a failed write that keeps
// the old file.

#include "data/zscore_file.h"

#include "data/app_state.h"
#include "data/data_columns.h"
#include "data/file_text.h"
#include "data/number_format.h"
#include "data/system_file.h"
#include "file_test_support.h"
#include "sample_data_set.h"
#include "support/recording_messages.h"
#include "support/scoped_locale.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <memory>
#include <optional>
#include <random>

namespace {

class ZScoreFileTest : public testing::Test {
protected:
    void SetUp() override
    {
        m_state = std::make_unique<AppState>();
        filetest::fillSampleDataSet(*m_state);
    }
    QString path(const char* name) const { return m_dir.filePath(QString::fromLatin1(name)); }

    QTemporaryDir m_dir;
    std::unique_ptr<AppState> m_state;
    RecordingMessages m_messages;
};

TEST_F(ZScoreFileTest, EveryRecordWithItsZScore)
{
    // Record 3 has no age and record 4 no weight: neither is in the working set, and
    // the records after them still get their own z-scores. The names are renamed ones.
    m_state->Data.DataNameAge = QStringLiteral("Months");
    m_state->Data.DataNameMeasure = QStringLiteral("Height\tcm");
    const QByteArray want =
        "Months\tHeight cm\t   z\r\n"
        "0.50\t3.20\t-1.235\r\n"
        "1.0027\t4.10\t0.50\r\n"
        "*\t5.00\t*\r\n"
        "2.00\t0.0004\t*\r\n"
        "2.00\t6.25\t2.00\r\n"
        "3.50\t7.00\t-0.25\r\n";
    {
        const ScopedDefaultLocale c(QStringLiteral("C"));
        ASSERT_TRUE(WriteZScoreFile(path("z.txt"), *m_state, m_messages));
    }
    EXPECT_EQ(filetest::readBytes(path("z.txt")), want);
    {
        const ScopedDefaultLocale german(QStringLiteral("de_DE"));
        ASSERT_TRUE(WriteZScoreFile(path("z.txt"), *m_state, m_messages));
    }
    EXPECT_EQ(filetest::readBytes(path("z.txt")), QByteArray(want).replace('.', ','));
    EXPECT_TRUE(m_messages.entries().empty());
}

TEST_F(ZScoreFileTest, AgesAndMeasurementsReadBackAsTheRecords)
{
    // 700 records with ages and measurements of five decimals (31.52966, 22.77107), as
    // a data file holds them: each line of the file gives back its record's own age and
    // measurement, so the records can be matched to the data by age. The six records of
    // the sample set stay first, with their working records and z-scores.
    DataStore& data = m_state->Data;
    constexpr std::int32_t Records = 700;
    std::mt19937 rng(60);
    std::uniform_int_distribution<std::int64_t> fifths(1, 9'999'999);
    for (std::int32_t i = 7; i <= Records; ++i) {
        data.DataAge[i] = static_cast<double>(fifths(rng)) / 1e5;
        data.DataMeasure[i] = static_cast<double>(fifths(rng)) / 1e5;
        data.DataRowNo[i] = i;
    }
    data.DataAge[7] = 31.52966;
    data.DataMeasure[7] = 22.77107;
    data.DataRowCount = Records;
    for (const char* const locale : {"C", "de_DE"}) {
        const ScopedDefaultLocale scoped(QString::fromLatin1(locale));
        const bool comma = UserDecimalPoint() == u',';
        ASSERT_TRUE(WriteZScoreFile(path("z.txt"), *m_state, m_messages)) << locale;
        const QStringList lines = DecodeFileText(filetest::readBytes(path("z.txt"))).split(FileLineEnd);
        ASSERT_EQ(lines.size(), Records + 2) << locale;  // the header, then an empty last
        for (std::int32_t i = 1; i <= Records; ++i) {
            const QStringList fields = lines[i].split(u'\t');
            ASSERT_EQ(fields.size(), 3) << locale << " line " << i;
            const std::optional<double> age = FileNumber(fields[0], comma);
            const std::optional<double> measure = FileNumber(fields[1], comma);
            if (isMissing(data.DataAge[i]))
                EXPECT_EQ(fields[0], QStringLiteral("*"));
            else
                EXPECT_EQ(age, std::optional<double>(data.DataAge[i])) << locale << " " << fields[0].toStdString();
            EXPECT_EQ(measure, std::optional<double>(data.DataMeasure[i])) << locale << " " << fields[1].toStdString();
        }
        EXPECT_EQ(lines[7], comma ? QStringLiteral("31,52966\t22,77107\t*") : QStringLiteral("31.52966\t22.77107\t*"));
    }
    EXPECT_TRUE(m_messages.entries().empty());
}

TEST_F(ZScoreFileTest, FailedWriteKeepsTheOldFile)
{
    ASSERT_TRUE(QDir(m_dir.path()).mkdir(QStringLiteral("ro")));
    const QString old = path("ro/z.txt");
    filetest::writeBytes(old, "old");
    filetest::setMode(m_dir.path(), 0755);
    filetest::setMode(path("ro"), 0555);
    {
        const filetest::WithoutRootRights unprivileged;
        EXPECT_FALSE(WriteZScoreFile(old, *m_state, m_messages));
    }
    filetest::setMode(path("ro"), 0755);
    EXPECT_EQ(filetest::readBytes(old), QByteArray("old"));
    EXPECT_EQ(m_messages.texts(), std::vector<QString>{filetest::writeFailedBecause(std::errc::permission_denied)});
}

TEST_F(ZScoreFileTest, AFullDiskKeepsTheOldFiles)
{
    // Both files of the sample set are smaller than the device's buffer: before, a
    // full disk left them empty and the save reported success.
    filetest::writeBytes(path("z.txt"), "old");
    filetest::writeBytes(path("s.lms"), "old");
    bool zWritten = true, sysWritten = true;
    {
        const filetest::WithFileSizeLimit fullDisk(10);
        ASSERT_TRUE(fullDisk.active());
        zWritten = WriteZScoreFile(path("z.txt"), *m_state, m_messages);
        sysWritten = WriteSystemFile(path("s.lms"), *m_state, m_messages);
    }
    EXPECT_FALSE(zWritten);
    EXPECT_FALSE(sysWritten);
    EXPECT_EQ(filetest::readBytes(path("z.txt")), QByteArray("old"));
    EXPECT_EQ(filetest::readBytes(path("s.lms")), QByteArray("old"));
    EXPECT_EQ(QDir(m_dir.path()).entryList(QDir::Files | QDir::Hidden).size(), 2);
    // The limit of the file's size stands for the full disk here; the system names it so.
    const QString tooLarge = filetest::writeFailedBecause(std::errc::file_too_large);
    EXPECT_EQ(m_messages.texts(), (std::vector<QString>{tooLarge, tooLarge}));
}

TEST_F(ZScoreFileTest, ResultsOfAnEarlierWorkingSetAreNotWritten)
{
    // A record removed and the working set rebuilt after the fit: the z-scores would
    // land on the wrong records. Neither writer touches the files then.
    DataStore& data = m_state->Data;
    data.DataAge[1] = MissingValue;
    ExtractFitData(data, m_state->Work);
    filetest::writeBytes(path("z.txt"), "old");
    filetest::writeBytes(path("s.lms"), "old");
    EXPECT_FALSE(WriteZScoreFile(path("z.txt"), *m_state, m_messages));
    EXPECT_FALSE(WriteSystemFile(path("s.lms"), *m_state, m_messages));
    EXPECT_EQ(filetest::readBytes(path("z.txt")), QByteArray("old"));
    EXPECT_EQ(filetest::readBytes(path("s.lms")), QByteArray("old"));
    EXPECT_EQ(m_messages.texts(), (std::vector<QString>{StaleFitMessage, StaleFitMessage}));
}

}  // namespace

// Damaged System Files: every truncation and many bit-flipped copies of valid files go
// through the reader, which this test program builds with AddressSanitizer. Each copy
// must be read or refused with one message; none may crash or touch memory it does
// not own, and a refused copy must leave the program's records as they were.

#include "data/system_file.h"

#include "data/app_state.h"
#include "file_test_support.h"
#include "sample_data_set.h"
#include "system_file_invariants.h"
#include "support/recording_messages.h"
#include "support/scoped_locale.h"

#include <gtest/gtest.h>

#include <QLocale>
#include <QTemporaryDir>

#include <memory>
#include <random>

namespace {

// Bytes that change the structure of a line when they land in it.
constexpr char StructuralBytes[] = {'\t', '\r', '\n', '-', ',', '.', '*', '9', '0', ' ', 'e', '\0'};

class Damage : public testing::Test {
protected:
    void SetUp() override
    {
        m_state = std::make_unique<AppState>();
        m_file = m_dir.filePath(QStringLiteral("damaged.lms"));
    }

    // A larger valid file than the sample: 300 records, groups, a decimal comma.
    QByteArray largerFile()
    {
        AppState state;
        filetest::fillSampleDataSet(state);
        DataStore& d = state.Data;
        d.DataRowCount = 300;
        for (int i = 7; i <= 300; ++i) {
            d.DataAge[i] = i * 0.0137;
            d.DataMeasure[i] = 3 + i * 0.01;
            d.DataWeight[i] = 1 + (i % 3);
            d.DataSelector[i] = (i % 2) ? QStringLiteral("boys") : QStringLiteral("girls");
            d.DataRowNo[i] = i;
        }
        const ScopedDefaultLocale german(QStringLiteral("de_DE"));
        RecordingMessages messages;
        const QString path = m_dir.filePath(QStringLiteral("larger.lms"));
        EXPECT_TRUE(WriteSystemFile(path, state, messages));
        return filetest::readBytes(path);
    }

    // Reads one damaged copy; returns whether it was read.
    bool readCopy(const QByteArray& bytes)
    {
        filetest::writeBytes(m_file, bytes);
        const filetest::RecordsBefore before = filetest::recordsBefore(*m_state);
        RecordingMessages messages;
        const bool read = ReadSystemFile(m_file, *m_state, messages);
        EXPECT_EQ(filetest::systemFileReadFault(before, *m_state, read, messages.entries().size()), "");
        return read;
    }

    QTemporaryDir m_dir;
    QString m_file;
    std::unique_ptr<AppState> m_state;
    ScopedDefaultLocale m_locale{QStringLiteral("C")};
};

TEST_F(Damage, EveryTruncationIsReadOrRefused)
{
    for (const QByteArray& valid : {filetest::SampleSystemFile, largerFile()}) {
        // Every line of a written file ends with CR LF: only the cut of the last LF
        // leaves a whole file. A cut inside the last line leaves it without its line
        // end, and any cut before it loses a line the counts announce.
        const qsizetype lastLine = valid.lastIndexOf('\n', valid.size() - 2) + 1;
        for (qsizetype size = 0; size <= valid.size(); ++size) {
            // Every cut in the header and near the end; elsewhere one in eleven.
            if (size > 600 && size < lastLine - 200 && size % 11 != 0)
                continue;
            SCOPED_TRACE(size);
            const bool read = readCopy(valid.left(size));
            EXPECT_EQ(read, size >= valid.size() - 1);
            if (HasFailure())
                return;
        }
    }
}

TEST_F(Damage, FlippedBitsAndBytesAreReadOrRefused)
{
    std::mt19937 random(1906);
    for (const QByteArray& valid : {filetest::SampleSystemFile, largerFile()}) {
        std::uniform_int_distribution<qsizetype> position(0, valid.size() - 1);
        std::uniform_int_distribution<int> bit(0, 7);
        std::uniform_int_distribution<int> flips(1, 4);
        std::uniform_int_distribution<std::size_t> structural(0, sizeof StructuralBytes - 1);
        int refused = 0;
        for (int copy = 0; copy < 1500; ++copy) {
            QByteArray damaged = valid;
            const int n = flips(random);
            for (int k = 0; k < n; ++k) {
                const qsizetype at = position(random);
                if (copy % 2 == 0)
                    damaged[at] = static_cast<char>(damaged[at] ^ (1 << bit(random)));
                else
                    damaged[at] = StructuralBytes[structural(random)];
            }
            refused += readCopy(damaged) ? 0 : 1;
            if (HasFailure())
                FAIL() << "copy " << copy;
        }
        // Both outcomes occur, so the copies reach past the header.
        EXPECT_GT(refused, 0);
        EXPECT_LT(refused, 1500);
    }
}

}  // namespace

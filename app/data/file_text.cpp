#include "data/file_text.h"

#include <QFileInfo>
#include <QSaveFile>

namespace {

constexpr qsizetype ReadChunk = 64 * 1024;

}  // namespace

QByteArray EncodeFileText(const QString& text)
{
    QByteArray bytes;
    bytes.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c.unicode() <= 0xFF) {
            bytes.append(static_cast<char>(c.unicode()));
            continue;
        }
        // A character written as a surrogate pair is one character: one "?".
        if (c.isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate())
            ++i;
        bytes.append('?');
    }
    return bytes;
}

QString DecodeFileText(const QByteArray& bytes) { return QString::fromLatin1(bytes); }

QString FieldText(const QString& text)
{
    QString safe = text;
    for (QChar& c : safe) {
        if (c == u'\t' || c == u'\r' || c == u'\n')
            c = u' ';
    }
    return safe;
}

QString TabLine(std::initializer_list<QString> fields)
{
    QString line;
    for (auto f = fields.begin(); f != fields.end(); ++f) {
        if (f != fields.begin())
            line += FileTab;
        line += *f;
    }
    return line + FileLineEnd;
}

bool WriteFileReplacing(const QString& path, const QString& text)
{
    return WriteBytesReplacing(path, EncodeFileText(text));
}

bool WriteBytesReplacing(const QString& path, const QByteArray& bytes)
{
    const QFileInfo existing(path);
    if (existing.exists() && (existing.isDir() || !existing.isWritable()))
        return false;
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    // A text smaller than the device's buffer reaches the disk only when it is flushed,
    // and commit() renames the new file over the old one even when its own flush
    // failed (a full disk). So the flush is done and checked here, before the commit.
    const bool written = file.write(bytes) == bytes.size() && file.flush()
                         && file.error() == QFileDevice::NoError;
    if (!written) {
        file.cancelWriting();
        file.commit();  // removes the unfinished new file; the old one stays
        return false;
    }
    return file.commit();
}

bool FileLines::open(const QString& path)
{
    m_file.setFileName(path);
    m_buffer.clear();
    m_pos = 0;
    m_atEnd = false;
    m_failed = false;
    return m_file.open(QIODevice::ReadOnly);
}

bool FileLines::fill()
{
    if (m_atEnd || m_failed)
        return false;
    if (m_pos > 0) {
        m_buffer.remove(0, m_pos);
        m_pos = 0;
    }
    const QByteArray more = m_file.read(ReadChunk);
    if (more.isEmpty()) {
        if (m_file.error() != QFileDevice::NoError)
            m_failed = true;
        m_atEnd = true;
        return false;
    }
    m_buffer.append(more);
    return true;
}

bool FileLines::skipLine()
{
    for (;;) {
        qsizetype i = m_pos;
        while (i < m_buffer.size() && m_buffer[i] != '\r' && m_buffer[i] != '\n')
            ++i;
        m_pos = i;
        if (i < m_buffer.size()) {
            // A CR at the end of the buffer waits for the LF that may follow it.
            if (m_buffer[i] == '\n' || i + 1 < m_buffer.size() || m_atEnd) {
                ++m_pos;
                if (m_buffer[i] == '\r' && m_pos < m_buffer.size() && m_buffer[m_pos] == '\n')
                    ++m_pos;
                return true;
            }
        }
        if (!fill()) {
            // The end of the file ends the line (and a CR that waited there).
            m_pos = m_buffer.size();
            return !m_failed;
        }
    }
}

FileLines::Result FileLines::next(QString& line)
{
    QByteArray bytes;
    const Result r = nextBytes(bytes);
    if (r == Result::Line)
        line = DecodeFileText(bytes);
    return r;
}

FileLines::Result FileLines::nextBytes(QByteArray& line, qsizetype maxLength)
{
    qsizetype searchFrom = m_pos;
    for (;;) {
        qsizetype end = -1;
        for (qsizetype i = searchFrom; i < m_buffer.size(); ++i) {
            if (m_buffer[i] == '\r' || m_buffer[i] == '\n') {
                end = i;
                break;
            }
        }
        // A CR at the end of the buffer may be the first half of CR LF. (With no line
        // end found, end is -1, which an empty buffer's size - 1 equals too.)
        const bool crAtBufferEnd = end >= 0 && end == m_buffer.size() - 1 && m_buffer[end] == '\r';
        const qsizetype length = (end >= 0 ? end : m_buffer.size()) - m_pos;
        if (length > maxLength)
            return Result::Failed;
        if (end >= 0 && (!crAtBufferEnd || m_atEnd)) {
            line = m_buffer.mid(m_pos, length);
            qsizetype next = end + 1;
            if (m_buffer[end] == '\r' && next < m_buffer.size() && m_buffer[next] == '\n')
                ++next;
            m_pos = next;
            m_lineEnded = true;
            return Result::Line;
        }
        const qsizetype unread = m_buffer.size() - m_pos;
        const bool more = fill();  // moves the unread rest to the front of the buffer
        if (m_failed)
            return Result::Failed;
        if (!more && end < 0) {
            if (m_pos < m_buffer.size()) {
                line = m_buffer.mid(m_pos);
                m_pos = m_buffer.size();
                m_lineEnded = false;
                return Result::Line;
            }
            return Result::End;
        }
        // Look again only at the new bytes, or from the CR that waited for its LF (at
        // the very end of the file that CR ends the last line).
        searchFrom = end >= 0 ? unread - 1 : unread;
    }
}

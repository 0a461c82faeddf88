#pragma once
// The clipboard as the data commands see it: text only. The windows hand in the
// desktop's clipboard; tests and benchmarks a MemoryClipboard.

#include <QString>

#include <optional>

class Clipboard {
public:
    virtual ~Clipboard() = default;
    // The clipboard's text; nothing when it holds no text.
    virtual std::optional<QString> text() const = 0;
    virtual void setText(const QString& text) = 0;
    virtual void clear() = 0;
};

// The line end that text on this platform's clipboard carries: CR LF on Windows, LF
// elsewhere. The data commands build their text with CR between rows, as the program's
// own files and the grid hold it; other programs see the platform's line ends.
#ifdef Q_OS_WIN
inline const QString PlatformLineEnd = QStringLiteral("\r\n");
#else
inline const QString PlatformLineEnd = QStringLiteral("\n");
#endif

// text with every line end (CR LF, CR or LF) made PlatformLineEnd.
inline QString WithPlatformLineEnds(const QString& text)
{
    QString out;
    out.reserve(text.size() + text.size() / 8);
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c == u'\r') {
            if (i + 1 < text.size() && text[i + 1] == u'\n')
                ++i;
            out += PlatformLineEnd;
        } else if (c == u'\n') {
            out += PlatformLineEnd;
        } else {
            out += c;
        }
    }
    return out;
}

class MemoryClipboard : public Clipboard {
public:
    std::optional<QString> text() const override { return m_text; }
    void setText(const QString& text) override { m_text = text; }
    void clear() override { m_text.reset(); }

private:
    std::optional<QString> m_text;
};

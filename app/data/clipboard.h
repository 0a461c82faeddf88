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

class MemoryClipboard : public Clipboard {
public:
    std::optional<QString> text() const override { return m_text; }
    void setText(const QString& text) override { m_text = text; }
    void clear() override { m_text.reset(); }

private:
    std::optional<QString> m_text;
};

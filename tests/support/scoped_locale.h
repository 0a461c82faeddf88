#pragma once
// Makes a locale the user's locale (the toolkit's default) for one scope of a test,
// and restores the previous default at its end.

#include <QLocale>
#include <QString>

class ScopedDefaultLocale {
public:
    explicit ScopedDefaultLocale(const QString& name) : ScopedDefaultLocale(QLocale(name)) {}
    explicit ScopedDefaultLocale(const QLocale& locale) { QLocale::setDefault(locale); }
    ~ScopedDefaultLocale() { QLocale::setDefault(m_previous); }
    ScopedDefaultLocale(const ScopedDefaultLocale&) = delete;
    ScopedDefaultLocale& operator=(const ScopedDefaultLocale&) = delete;

private:
    QLocale m_previous;
};

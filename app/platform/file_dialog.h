#pragma once
// The common file dialog: a filter of "description|pattern" pairs, a preselected
// entry numbered from 1, a title and a file name that carries over from one dialog to
// the next. Cancelling is reported to the caller. The dialogs themselves are behind
// FileDialogs, so that a test can choose the files.

#include <QString>
#include <QStringList>

#include <optional>

class QWidget;

namespace platform {

// What one open or save dialog is shown with.
struct FileDialogRequest {
    QStringList nameFilters;  // "Text Files (*.txt)", ... in the filter's order
    int filterIndex = 0;      // 0-based entry preselected
    QString title;
    QString fileName;         // initial name, with or without a folder
    QString folder;           // where the dialog opens when fileName names none
};

// A save dialog's answer: the path and the filter entry chosen with it (0-based).
struct FileDialogChoice {
    QString path;
    int filterIndex = 0;
};

class FileDialogs {
public:
    virtual ~FileDialogs() = default;
    // The chosen path, or nothing when the user cancelled.
    virtual std::optional<QString> getOpenFileName(const FileDialogRequest& request) = 0;
    virtual std::optional<QString> getSaveFileName(const FileDialogRequest& request) = 0;
    // The chosen path with the filter entry selected when it was chosen; a dialog that
    // cannot tell reports the preselected entry.
    virtual std::optional<FileDialogChoice> chooseSaveFile(const FileDialogRequest& request)
    {
        const std::optional<QString> path = getSaveFileName(request);
        if (!path)
            return std::nullopt;
        return FileDialogChoice{*path, request.filterIndex};
    }
};

// The desktop's own file dialogs, owned by a parent window.
class DesktopFileDialogs : public FileDialogs {
public:
    explicit DesktopFileDialogs(QWidget* parent = nullptr) : m_parent(parent) {}
    void setParent(QWidget* parent) { m_parent = parent; }
    std::optional<QString> getOpenFileName(const FileDialogRequest& request) override;
    std::optional<QString> getSaveFileName(const FileDialogRequest& request) override;
    std::optional<FileDialogChoice> chooseSaveFile(const FileDialogRequest& request) override;

private:
    QWidget* m_parent;
};

// "Text Files (*.txt)|*.txt|All Files (*.*)|*.*" as the dialog's name filters. A
// description that does not show its pattern gets it in brackets; several patterns
// separated by ";" become one entry.
QStringList nameFiltersOf(const QString& filter);

// The suffix of filter entry `index` (0-based) when its pattern is a single "*.ext"
// ("lms" for "System Files (*.lms)|*.lms"); empty for "*.*", several patterns or none.
QString filterSuffix(const QString& filter, int index);

// path with "." and the suffix of filter entry `index` appended, unless the path
// already ends in the suffix of one of the filter's entries (any case): a name typed
// as "boys" or "boys.v2" becomes "boys.lms", "boys.v2.lms"; "boys.TXT" stays.
QString withSuffix(const QString& path, const QString& filter, int index);

// The settings of one file dialog control; only DialogFileName carries over from one
// dialog to the next, the filter, index and title are set anew before each.
class CommonDialog {
public:
    explicit CommonDialog(FileDialogs& dialogs) : m_dialogs(dialogs) {}

    QString DialogFilter;        // "description|pattern|description|pattern..."
    int DialogFilterIndex = 1;   // preselected entry, from 1
    QString DialogTitle;
    QString DialogFileName;      // initial name in, chosen path out
    // The folder a dialog opens in while DialogFileName names none; set once.
    QString DialogInitDir;
    // Save dialogs: a name chosen without a suffix gets the one of the filter entry
    // selected with it, when that entry has a single "*.ext" pattern; DialogFilterIndex
    // then tells the entry chosen. It holds for the next save dialog only.
    bool DialogAddSuffix = false;

    // True with DialogFileName set to the chosen path (and, for a save dialog,
    // DialogFilterIndex to the entry chosen, from 1); false when cancelled, leaving
    // both as they were.
    bool DialogShowOpen();
    bool DialogShowSave();

private:
    FileDialogRequest request() const;
    FileDialogs& m_dialogs;
};

}  // namespace platform

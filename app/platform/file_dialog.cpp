/*
 * Turns a "description|pattern" filter into desktop file dialogs and their answers back into a
 * control's state. CommonDialog builds a request from its fields, passes it through the
 * FileDialogs reference it was given, and writes the chosen path and entry back only after a
 * choice. DesktopFileDialogs makes a new QFileDialog for each request and reads the answer before
 * destroying it. Filter entries count from 0, except in DialogFilterIndex, which counts from 1.
 */
#include "platform/file_dialog.h"

#include "platform/modal.h"

#include <QFileDialog>
#include <QFileInfo>

#include <memory>

namespace platform {

QStringList nameFiltersOf(const QString& filter)
{
    QStringList filters;
    const QStringList parts = filter.split(u'|');
    // Entry i comes from parts 2i and 2i + 1; a last description without a pattern is dropped, and
    // an empty filter gives no entries.
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        const QString description = parts[i].trimmed();
        QString patterns = parts[i + 1].trimmed();
        // QFileDialog separates patterns by spaces: "Pictures|*.png;*.bmp" becomes "Pictures
        // (*.png *.bmp)".
        patterns.replace(u';', u' ');
        if (description.contains(u'(' + patterns + u')'))
            filters.append(description);
        else
            filters.append(description + QStringLiteral(" (") + patterns + u')');
    }
    return filters;
}

QString filterSuffix(const QString& filter, int index)
{
    const QStringList parts = filter.split(u'|');
    // Index 1 reads part 3; a negative index or one past the last pair gives no suffix.
    const qsizetype at = 2 * static_cast<qsizetype>(index) + 1;
    if (index < 0 || at >= parts.size())
        return {};
    const QString pattern = parts[at].trimmed();
    if (!pattern.startsWith(QStringLiteral("*.")) || pattern.contains(u';') || pattern.contains(u' '))
        return {};
    const QString suffix = pattern.mid(2);
    return suffix.contains(u'*') || suffix.contains(u'?') ? QString() : suffix;
}

QString withSuffix(const QString& path, const QString& filter, int index)
{
    const QString suffix = filterSuffix(filter, index);
    if (suffix.isEmpty() || QFileInfo(path).fileName().isEmpty())
        return path;
    const qsizetype entries = nameFiltersOf(filter).size();
    for (int i = 0; i < entries; ++i) {
        // Entries without a single suffix are skipped: an empty one would match any name ending in
        // ".".
        const QString known = filterSuffix(filter, i);
        if (!known.isEmpty() && path.endsWith(u'.' + known, Qt::CaseInsensitive))
            return path;
    }
    return path + u'.' + suffix;
}

namespace {

QFileDialog* makeDialog(QWidget* parent, const FileDialogRequest& request)
{
    auto* const dialog = new QFileDialog(parent, request.title);
    dialog->setNameFilters(request.nameFilters);
    // An index out of range, such as -1 from a DialogFilterIndex of 0, leaves the dialog's own
    // preselection.
    if (request.filterIndex >= 0 && request.filterIndex < request.nameFilters.size())
        dialog->selectNameFilter(request.nameFilters[request.filterIndex]);
    if (!request.folder.isEmpty())
        dialog->setDirectory(request.folder);
    // Set after the folder, so that a full path in fileName decides where the dialog opens.
    if (!request.fileName.isEmpty())
        dialog->selectFile(request.fileName);
    return dialog;
}

std::optional<QString> run(QFileDialog& dialog)
{
    // Through the program's modal hook, so that a test can drive the dialog itself.
    if (showModal(dialog) != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return std::nullopt;
    return dialog.selectedFiles().constFirst();
}

}  // namespace

std::optional<QString> DesktopFileDialogs::getOpenFileName(const FileDialogRequest& request)
{
    const std::unique_ptr<QFileDialog> dialog(makeDialog(m_parent, request));
    dialog->setAcceptMode(QFileDialog::AcceptOpen);
    // The existence of the file is the caller's test, with its own message.
    dialog->setFileMode(QFileDialog::AnyFile);
    return run(*dialog);
}

std::optional<QString> DesktopFileDialogs::getSaveFileName(const FileDialogRequest& request)
{
    const auto choice = chooseSaveFile(request);
    return choice ? std::optional<QString>(choice->path) : std::nullopt;
}

std::optional<FileDialogChoice> DesktopFileDialogs::chooseSaveFile(const FileDialogRequest& request)
{
    const std::unique_ptr<QFileDialog> dialog(makeDialog(m_parent, request));
    dialog->setAcceptMode(QFileDialog::AcceptSave);
    // The caller asks before overwriting, with its own question.
    dialog->setOption(QFileDialog::DontConfirmOverwrite);
    const std::optional<QString> path = run(*dialog);
    if (!path)
        return std::nullopt;
    // The dialog reports the entry as text, so its position is looked up; a text not found falls
    // back to the preselected index.
    const qsizetype chosen = request.nameFilters.indexOf(dialog->selectedNameFilter());
    return FileDialogChoice{*path, chosen >= 0 ? static_cast<int>(chosen) : request.filterIndex};
}

FileDialogRequest CommonDialog::request() const
{
    // Filled by position: the order must follow FileDialogRequest's fields, where a swap of two
    // strings would still compile.
    return {nameFiltersOf(DialogFilter), DialogFilterIndex - 1, DialogTitle, DialogFileName, DialogInitDir};
}

bool CommonDialog::DialogShowOpen()
{
    const auto chosen = m_dialogs.getOpenFileName(request());
    if (!chosen)
        return false;
    DialogFileName = *chosen;
    return true;
}

bool CommonDialog::DialogShowSave()
{
    const auto chosen = m_dialogs.chooseSaveFile(request());
    if (!chosen) {
        // Reset on cancel too, so that the wish for a suffix does not reach the next save dialog.
        DialogAddSuffix = false;
        return false;
    }
    DialogFilterIndex = chosen->filterIndex + 1;
    DialogFileName =
        DialogAddSuffix ? withSuffix(chosen->path, DialogFilter, chosen->filterIndex) : chosen->path;
    DialogAddSuffix = false;
    return true;
}

}  // namespace platform

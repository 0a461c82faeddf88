#include "platform/file_dialog.h"

#include <QFileDialog>

#include <memory>

namespace platform {

QStringList nameFiltersOf(const QString& filter)
{
    QStringList filters;
    const QStringList parts = filter.split(u'|');
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        const QString description = parts[i].trimmed();
        QString patterns = parts[i + 1].trimmed();
        patterns.replace(u';', u' ');
        if (description.contains(u'(' + patterns + u')'))
            filters.append(description);
        else
            filters.append(description + QStringLiteral(" (") + patterns + u')');
    }
    return filters;
}

namespace {

QFileDialog* makeDialog(QWidget* parent, const FileDialogRequest& request)
{
    auto* const dialog = new QFileDialog(parent, request.title);
    dialog->setNameFilters(request.nameFilters);
    if (request.filterIndex >= 0 && request.filterIndex < request.nameFilters.size())
        dialog->selectNameFilter(request.nameFilters[request.filterIndex]);
    if (!request.fileName.isEmpty())
        dialog->selectFile(request.fileName);
    return dialog;
}

std::optional<QString> run(QFileDialog& dialog)
{
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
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
    const std::unique_ptr<QFileDialog> dialog(makeDialog(m_parent, request));
    dialog->setAcceptMode(QFileDialog::AcceptSave);
    // The caller asks before overwriting, with its own question.
    dialog->setOption(QFileDialog::DontConfirmOverwrite);
    return run(*dialog);
}

FileDialogRequest CommonDialog::request() const
{
    return {nameFiltersOf(DialogFilter), DialogFilterIndex - 1, DialogTitle, DialogFileName};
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
    const auto chosen = m_dialogs.getSaveFileName(request());
    if (!chosen)
        return false;
    DialogFileName = *chosen;
    return true;
}

}  // namespace platform

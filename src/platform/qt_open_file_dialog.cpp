#include "platform/qt_open_file_dialog.h"

#include <QFileDialog>

namespace tavir {

QStringList QtNameFilters(const QString& filter) {
  const QStringList parts = filter.split(QLatin1Char('|'));
  QStringList out;
  for (int i = 0; i + 1 < parts.size(); i += 2) {
    QString patterns = parts[i + 1];
    patterns.replace(QLatin1Char(';'), QLatin1Char(' '));
    out << QStringLiteral("%1 (%2)").arg(parts[i], patterns);
  }
  return out;
}

std::optional<QString> QtOpenFileDialog::execute(const OpenFileRequest& request) {
  QFileDialog dialog(parent_, request.title, request.initialDir);
  dialog.setAcceptMode(QFileDialog::AcceptOpen);
  // A name typed or left in the name box is taken as it stands; a name that
  // does not exist is reported when the file is opened, not by the dialog.
  dialog.setFileMode(QFileDialog::AnyFile);
  const QStringList filters = QtNameFilters(request.filter);
  dialog.setNameFilters(filters);
  if (request.filterIndex >= 1 && request.filterIndex <= filters.size())
    dialog.selectNameFilter(filters[request.filterIndex - 1]);
  dialog.selectFile(request.fileName);
  if (dialog.exec() != QDialog::Accepted) return std::nullopt;
  const QStringList chosen = dialog.selectedFiles();
  if (chosen.isEmpty()) return std::nullopt;
  return chosen.first();
}

} // namespace tavir

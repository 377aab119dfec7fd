#include "ui/qt_settings.h"

#include <QByteArray>
#include <QString>
#include <QVariant>

namespace tobrin::ui {

QtSettingsStore::QtSettingsStore()
    : settings_(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("tobrin"),
                QStringLiteral("tobrin")) {}

std::optional<std::string> QtSettingsStore::Read(const std::string& key) {
  // A file that cannot be read or parsed gives nothing, as a first start.
  if (settings_.status() != QSettings::NoError) return std::nullopt;
  const QVariant value = settings_.value(QString::fromStdString(key));
  if (!value.isValid() || !value.canConvert<QByteArray>()) return std::nullopt;
  const QByteArray bytes = value.toByteArray();
  return std::string(bytes.constData(), static_cast<std::size_t>(bytes.size()));
}

void QtSettingsStore::Write(const std::string& key, const std::string& value) {
  // A failure shows in status() only, and is left there: nothing depends on it.
  settings_.setValue(QString::fromStdString(key),
                     QByteArray(value.data(), static_cast<qsizetype>(value.size())));
}

}  // namespace tobrin::ui

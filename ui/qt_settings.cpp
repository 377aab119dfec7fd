#include "ui/qt_settings.h"

#include <QByteArray>
#include <QFile>
#include <QStandardPaths>
#include <QVariant>

#include "engine/io/file_stamp.h"

namespace tobrin::ui {

namespace {

// Whether the settings may be read from and written to path: a regular
// file (links followed) or nothing yet. Looked at before QSettings opens
// it, since opening a FIFO waits for a writer and a device reads forever.
bool RegularOrMissing(const QString& path) {
  return StampOf(QFile::encodeName(path).toStdString()).state != FileStamp::State::NotAFile;
}

}  // namespace

QString QtSettingsStore::FileName() {
  return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
         QStringLiteral("/tobrin/tobrin.ini");
}

QtSettingsStore::QtSettingsStore() {
  const QString file = FileName();
  if (RegularOrMissing(file)) settings_ = std::make_unique<QSettings>(file, QSettings::IniFormat);
}

std::optional<std::string> QtSettingsStore::Read(const std::string& key) {
  // A file that cannot be read or parsed gives nothing, as a first start.
  if (!settings_ || settings_->status() != QSettings::NoError) return std::nullopt;
  const QVariant value = settings_->value(QString::fromStdString(key));
  if (!value.isValid() || !value.canConvert<QByteArray>()) return std::nullopt;
  const QByteArray bytes = value.toByteArray();
  return std::string(bytes.constData(), static_cast<std::size_t>(bytes.size()));
}

void QtSettingsStore::Write(const std::string& key, const std::string& value) {
  // Put there since the start, something else keeps its place.
  if (!settings_ || !RegularOrMissing(settings_->fileName())) return;
  // A failure shows in status() only, and is left there: nothing depends on it.
  settings_->setValue(QString::fromStdString(key),
                      QByteArray(value.data(), static_cast<qsizetype>(value.size())));
}

}  // namespace tobrin::ui

// The window's figures, offscreen: start-up until the window is painted,
// opening a 4 MiB program through the open button, converting it through the
// convert button, and the peak memory of it all.
//
//     window_figures               the figures above
//     window_figures line-breaks   opening a file of the pane's largest size
//                                  that holds nothing but line breaks, in its
//                                  own process so that the peak is its own
//
// Start-up counts from the moment given in TOBRIN_SPAWN_NS (nanoseconds of
// the realtime clock, set by whoever starts this program), else from main().

#include <sys/resource.h>

#include <QApplication>
#include <QEvent>
#include <QFile>
#include <QTemporaryDir>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>

#include "bench_programs.h"
#include "scripted_dialogs.h"
#include "ui/Unit1.h"
#include "ui/application.h"

namespace {

using Clock = std::chrono::system_clock;

double SecondsSince(Clock::time_point start) {
  return std::chrono::duration<double>(Clock::now() - start).count();
}

Clock::time_point StartOfProcess(bool& fromSpawn) {
  const char* spawn = std::getenv("TOBRIN_SPAWN_NS");
  fromSpawn = spawn != nullptr;
  if (!fromSpawn) return Clock::now();
  return Clock::time_point(std::chrono::duration_cast<Clock::duration>(
      std::chrono::nanoseconds(std::strtoll(spawn, nullptr, 10))));
}

// Notes when the window has been painted.
class PaintWatch : public QObject {
 public:
  bool painted = false;
  bool eventFilter(QObject* object, QEvent* event) override {
    if (event->type() == QEvent::Paint) painted = true;
    return QObject::eventFilter(object, event);
  }
};

// Lets Qt handle what the last command posted, then paints the window, so
// that the figure includes what the user waits for.
void SettleAndPaint() {
  QCoreApplication::processEvents();
  Form1->repaint();
}

int Fail(const char* what) {
  std::fprintf(stderr, "window_figures: %s\n", what);
  return 1;
}

double ProcessCpuSeconds() {
  timespec now{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
  return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) / 1e9;
}

double PeakMemoryMb() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return static_cast<double>(usage.ru_maxrss) / 1024.0;
}

bool WriteFile(const QString& path, const std::string& bytes) {
  QFile file(path);
  return file.open(QIODevice::WriteOnly) &&
         file.write(bytes.data(), static_cast<qint64>(bytes.size())) ==
             static_cast<qint64>(bytes.size());
}

// Opens a text of the pane's largest size that is nothing but line breaks:
// a row for every byte.
int LineBreakFigures(const QString& path) {
  const std::string text(tobrin::ui::TextPane::kMaxTextBytes, '\n');
  if (!WriteFile(path, text)) return Fail("cannot write the line breaks");
  const double memoryBefore = PeakMemoryMb();

  tobrin::testing::ScriptedDialogs dialogs;
  tobrin::ui::UseDialogs(&dialogs);
  dialogs.choices.push_back(path);
  const double cpuStart = ProcessCpuSeconds();
  const Clock::time_point start = Clock::now();
  Form1->Button2->click();
  SettleAndPaint();
  const double open = SecondsSince(start);
  const double cpu = ProcessCpuSeconds() - cpuStart;
  tobrin::ui::UseDialogs(nullptr);
  if (!dialogs.errors.empty()) {
    // A refusal is a figure too, as long as it names the limit.
    std::printf("refused: %s\n", dialogs.errors.front().toStdString().c_str());
  } else if (!Form1->Button1->isEnabled() || Form1->Memo1->Bytes() != text) {
    return Fail("the line breaks did not open as they are");
  }
  std::printf("line_breaks %zu bytes\n", text.size());
  std::printf("open_line_breaks %.3f s\n", open);
  std::printf("open_line_breaks_cpu %.3f s\n", cpu);
  std::printf("peak_memory %.1f MB (%.1f MB before the open)\n", PeakMemoryMb(), memoryBefore);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  bool fromSpawn = false;
  const Clock::time_point processStart = StartOfProcess(fromSpawn);
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");

  QApplication application(argc, argv);
  tobrin::ui::SetUpApplication(application);
  Form1 = new TForm1;
  PaintWatch watch;
  Form1->installEventFilter(&watch);
  Form1->show();
  while (!watch.painted) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
  const double startup = SecondsSince(processStart);

  QTemporaryDir dir;
  if (!dir.isValid()) return Fail("no temporary folder");
  if (argc > 1 && std::strcmp(argv[1], "line-breaks") == 0) {
    const int status = LineBreakFigures(dir.filePath(QStringLiteral("breaks.txt")));
    delete Form1;
    Form1 = nullptr;
    return status;
  }
  const std::string program =
      tobrin::bench::MakeProgramText(tobrin::bench::LineKind::Japanese, 4 * 1024 * 1024);
  const QString path = dir.filePath(QStringLiteral("program.txt"));
  if (!WriteFile(path, program)) return Fail("cannot write the program");

  tobrin::testing::ScriptedDialogs dialogs;  // answers OK to the confirmation
  tobrin::ui::UseDialogs(&dialogs);
  dialogs.choices.push_back(path);

  Clock::time_point start = Clock::now();
  Form1->Button2->click();
  SettleAndPaint();
  const double open = SecondsSince(start);
  if (!dialogs.errors.empty() || !Form1->Button1->isEnabled()) return Fail("the open failed");

  start = Clock::now();
  Form1->Button1->click();
  SettleAndPaint();
  const double convert = SecondsSince(start);
  const QString records = dir.filePath(QStringLiteral("program.mot"));
  if (Form1->Edit1->text() != QStringLiteral("convert done.") || QFile(records).size() == 0) {
    return Fail("the conversion failed");
  }

  std::printf("program %zu bytes, %lld bytes of records\n", program.size(),
              static_cast<long long>(QFile(records).size()));
  std::printf("startup %.3f s (from %s)\n", startup, fromSpawn ? "spawn" : "main");
  std::printf("open %.3f s\n", open);
  std::printf("convert %.3f s\n", convert);
  std::printf("peak_memory %.1f MB\n", PeakMemoryMb());

  tobrin::ui::UseDialogs(nullptr);
  delete Form1;
  Form1 = nullptr;
  return 0;
}

#pragma once
// The engine's map operations against the recording stand-in of the analysis controls: a
// class registry of the test's own holding the real grid-file control and the recorder
// module under every operation control's class id, the small map set of the equation tests,
// and the recorder's log with the operation's folder taken out of the file names.

#include <QDir>
#include <QRegularExpression>
#include <string>
#include <vector>

#include "controls/common/ControlIds.h"
#include "controls/common/OutsideControlIds.h"
#include "mapsets/io/PrivateTempFolder.h"
#include "platform/automation/ClassLoader.h"
#include "platform/automation/DispatchDriver.h"
#include "tests/engine/EngineFixture.h"
#include "tests/support/RunProcess.h"
#include "tests/support/TempFolder.h"

namespace quorvan {

class DispatchTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    for (const char* module : {QV_VARRAY_MODULE, QV_RECORDING_MODULE}) {
      const auto r = test::RunProcess({QV_REGSVR, "-s", module}, {registry.EnvEntry()});
      ASSERT_EQ(r.exitCode, 0) << r.err;
    }
    automation::SCODE code = 0;
    recorder = automation::DispatchDriver(automation::CreateDispatch("QVTest.OperationRecorder", &code));
    ASSERT_TRUE(recorder) << automation::LastLoadError();
    recorder.Call("Clear");
  }

  // The log since the last Clear, one entry a line: "create Scan", "put 5=temp1.v", "run"...
  std::vector<std::string> Log() const {
    std::vector<std::string> lines;
    const QString text = QString::fromStdString(recorder.Get("Log").ToText());
    static const QRegularExpression folder(QStringLiteral("[^=(,]*/op-[A-Za-z0-9]+/"));
    // A staged file's folder: the process's staging folder and the save's numbered slot in it.
    static const QRegularExpression staged(QStringLiteral("/\\.quorvan-[0-9-]+-[A-Za-z0-9]{6}/([0-9]+/)?"));
    for (QString line : text.split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
      line.replace(folder, QString());
      line.replace(staged, QStringLiteral("/<staged>/"));
      line.replace(QString::fromStdString(files.Path().string()), QStringLiteral("<dir>"));
      lines.push_back(line.toStdString());
    }
    return lines;
  }
  // How often a control ran.
  long Runs() const {
    const std::vector<std::string> log = Log();
    return std::count(log.begin(), log.end(), "run");
  }
  // The log without the creation, sizing and freeing that every operation shares.
  std::vector<std::string> Handover() const {
    std::vector<std::string> lines;
    for (const std::string& line : Log())
      if (!line.starts_with("create ") && !line.starts_with("free ")) lines.push_back(line);
    return lines;
  }


 public:
  static std::string Put(automation::DispId id, const std::string& value) {
    return "put " + std::to_string(id) + "=" + value;
  }
  static std::string Call(automation::DispId id, const std::string& args) {
    return "call " + std::to_string(id) + "(" + args + ")";
  }
  static std::string Get(automation::DispId id) { return "get " + std::to_string(id); }

 protected:
  // The operations' folders still in the process's private temporary folder.
  static QStringList OperationFolders() {
    return QDir(PrivateTempFolder()).entryList({QStringLiteral("op-*")}, QDir::AllEntries | QDir::Hidden);
  }

  static QString Text(const TVariable& v) {
    const QString* s = std::get_if<QString>(&v.FValue);
    return s ? *s : QString();
  }

  test::ScopedClassRegistry registry;
  test::TempFolder files;
  automation::DispatchDriver recorder;
};

}  // namespace quorvan

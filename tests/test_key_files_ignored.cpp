// An encryptor key in a commit is a key given away: every file Tavir_4i makes
// in its key folder, and every name the README's steps give one, must be
// ignored by the tree's .gitignore, in the clone's top folder, where the
// README starts the program, and in any folder below it.
#include "test_source_files.h"
#include "test_v102_keys.h"

#include <QDir>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace tavir;
using namespace tavir::test;

namespace {

// Every name that stands in the key folder at any step of three installs: one
// confirmed, a second one that sets the first key aside, and one whose echo
// comes back damaged, so its key stays pending.
QSet<QString> namesTheProgramMakes() {
  V102Rig rig;
  QSet<QString> seen;
  const auto look = [&] {
    for (const QString& name : QDir(rig.keyDir.path()).entryList(QDir::Files | QDir::Hidden | QDir::System))
      seen.insert(name);
  };
  rig.files.onStep = [&](const QString&) { look(); };
  rig.showTab(2);
  for (const SimPanel::Fault fault : {SimPanel::Fault::None, SimPanel::Fault::None, SimPanel::Fault::BadCrc}) {
    rig.sim.encryptor.decoderKey.reset(); // another panel on the line
    rig.sim.fault = fault;
    rig.click("TeButton3"); // "УСТАНОВКА КЛЮЧА ШИФРАТОРА"
    rig.finishExchange();
  }
  look();
  return seen;
}

// The key-file names the README writes out, as `masterkey...`.
QSet<QString> namesTheReadmeGives() {
  QSet<QString> names;
  static const QRegularExpression quoted(QStringLiteral("`(masterkey[^`]*)`"));
  for (const QRegularExpressionMatch& m : quoted.globalMatch(sourceFileText(QStringLiteral("README.md"))))
    names.insert(m.captured(1));
  return names;
}

// Those of paths that git, given the tree's .gitignore and nothing else
// (no global or system settings), would not ignore; "git failed" when it
// could not tell.
QStringList notIgnored(const QStringList& paths) {
  QTemporaryDir repo;
  if (!repo.isValid() || !QFile::copy(sourceFilePath(QStringLiteral(".gitignore")), repo.filePath(".gitignore")))
    return {QStringLiteral("no .gitignore")};
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  for (const char* pointsElsewhere : {"GIT_DIR", "GIT_WORK_TREE", "GIT_INDEX_FILE"}) env.remove(pointsElsewhere);
  env.insert(QStringLiteral("GIT_CONFIG_NOSYSTEM"), QStringLiteral("1"));
  env.insert(QStringLiteral("GIT_CONFIG_GLOBAL"), QStringLiteral("/dev/null"));
  const auto git = [&](const QStringList& args, QByteArray* out) {
    QProcess p;
    p.setProcessEnvironment(env);
    p.setWorkingDirectory(repo.path());
    p.start(QStringLiteral("git"), QStringList{"-c", "core.excludesFile=/dev/null"} + args);
    if (!p.waitForFinished(30000) || p.exitStatus() != QProcess::NormalExit) return -1;
    if (out) *out = p.readAllStandardOutput();
    return p.exitCode();
  };
  if (git({"init", "-q"}, nullptr) != 0) return {QStringLiteral("git failed")};
  QByteArray ignored;
  const int rc = git(QStringList{"check-ignore", "--"} + paths, &ignored); // 0 some ignored, 1 none
  if (rc != 0 && rc != 1) return {QStringLiteral("git failed")};
  QStringList left = paths;
  for (const QByteArray& line : ignored.split('\n')) left.removeAll(QString::fromUtf8(line));
  return left;
}

} // namespace

TEST(KeyFilesOutOfGit, EveryKeyFileTheProgramOrTheReadmeMakesIsIgnored) {
  const QSet<QString> made = namesTheProgramMakes(), readme = namesTheReadmeGives();
  ASSERT_TRUE(made.contains("masterkey.dat") && made.contains("masterkey.pending"))
      << QStringList(made.values()).join(' ').toStdString();
  ASSERT_TRUE(readme.contains("masterkey.before-check.dat"));
  QStringList paths;
  for (const QString& name : made + readme) paths << name << QStringLiteral("tools/started-here/") + name;
  EXPECT_EQ(notIgnored(paths), QStringList());
}

// Every number a user types, in every dialog the program has, under C, en_US, de_DE and fr_FR.
// Each field of the program's number type (found by its type, so a new field is visited
// without a word here) either runs as the number a user of the locale means, shown back as the
// locale writes it, or refuses the text with a message that names the field: never another
// number. An edit, spin box or table cell that is no number field must be one of the text
// fields named here, and every dialog class in the sources must be one the walk opened.
#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFocusEvent>
#include <QHeaderView>
#include <QRegularExpression>
#include <QSet>
#include <QTest>
#include <QTimer>
#include <cmath>
#include <functional>
#include <iostream>
#include <memory>
#include <optional>

#include "mapsets/model/GridSet.h"
#include "mapsets/options/ProgramOptions.h"
#include "mapsets/ui/AffineForm.h"
#include "mapsets/ui/CreateGridWizard.h"
#include "mapsets/ui/ExportLayerForm.h"
#include "mapsets/ui/ExportVerifyForm.h"
#include "mapsets/ui/GridDialogForm.h"
#include "mapsets/ui/NumberField.h"
#include "mapsets/ui/PointColumnsForm.h"
#include "mapsets/ui/ProgressForm.h"
#include "mapsets/ui/SelectUnitForm.h"
#include "platform/host/fakes/FakeHost.h"
#include "platform/settings/Registry.h"
#include "platform/text/NumberText.h"
#include "scripting/core/CommandModel.h"
#include "scripting/ui/CommandDialogs.h"
#include "scripting/ui/DlgBaseProperty.h"
#include "scripting/ui/FormScripting.h"
#include "shell/app/QuickStartForm.h"
#include "shell/charts/DefaultTheme.h"
#include "shell/charts/IndShadingDlg.h"
#include "shell/charts/ShadingDlg.h"
#include "shell/graphs/GetGraphParamsDlg.h"
#include "shell/gridio/ExpRasterDlg.h"
#include "shell/gridio/ImportGridDlg.h"
#include "shell/layers/ColumnViewForm.h"
#include "shell/options/OptionsForm.h"
#include "shell/reports/ReportSelectForm.h"
#include "tests/shell/ShellTestSupport.h"
#include "tests/support/QtFiles.h"

namespace quorvan {
namespace {

const QLocale kLocales[] = {QLocale::c(), QLocale(QLocale::English, QLocale::UnitedStates),
                            QLocale(QLocale::German, QLocale::Germany), QLocale(QLocale::French, QLocale::France)};

// What a user of each locale (in kLocales' order) means by a text: a number, or none where
// the text is no number or could mean two (a group separator); and how a field that takes it
// shows it back. Written by hand: the program's parser is what is tested.
struct TTyped {
  const char* text;
  std::optional<double> meant[4];
  const char* shown[4];
};
constexpr auto kNone = std::nullopt;
const TTyped kTyped[] = {
    {"2.125", {2.125, 2.125, 2.125, 2.125}, {"2.125", "2.125", "2,125", "2,125"}},
    {"2,125", {kNone, kNone, 2.125, 2.125}, {"", "", "2,125", "2,125"}},
    {"1.234,5", {kNone, kNone, kNone, kNone}, {}},
    {"1 234,5", {kNone, kNone, kNone, kNone}, {}},
    {"2,5", {kNone, kNone, 2.5, 2.5}, {"", "", "2,5", "2,5"}},
    {"2.5", {2.5, 2.5, 2.5, 2.5}, {"2.5", "2.5", "2,5", "2,5"}},
    {"1e3", {1000, 1000, 1000, 1000}, {"1e3", "1e3", "1e3", "1e3"}},
    {"-0", {0, 0, 0, 0}, {"0", "0", "0", "0"}},
    {"7", {7, 7, 7, 7}, {"7", "7", "7", "7"}},
    {"", {kNone, kNone, kNone, kNone}, {}},
};

// Edits, combo boxes and table columns that take text, not numbers, by object name (a combo
// box's edit by the box's, a table's cells as "<table>:<column header>").
const QSet<QString> kTextFields{
    // names of map sets, layers, outputs and files
    "MapSetNameEdit", "cboFor", "cboFOR", "edtToFile", "edtFromFile", "mapName", "NameEdit", "edtImageFile",
    "edtMIFile", "FldNameEdit", "ProductCombo", "edtNote",
    // units and coordinate systems
    "UnitsEdit", "mapUnits", "cboUnits", "SearchUnitsEdit", "CoordinateSystemEdit", "DistanceUnitsComboBox",
    "AreaUnitsComboBox",
    // titles and texts of charts, graphs and reports
    "TitleEdit", "LegendEdit", "GraphTitleEdit", "GraphFooterEdit", "GraphAxisEdit", "HeaderEdit", "FooterEdit",
    "LogoEdit",
    // names of categories
    "RangeDisplay:Category",
};

QString Quoted(const QString& text) { return QLatin1Char('"') + text + QLatin1Char('"'); }

class NumberFields : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { test::EnsureApplication(); }

  void SetUp() override {
    Registry().DeleteKey(QString());
    options.SetDistUnits(QStringLiteral("m"));
    options.SetAreaUnits(QStringLiteral("m^2"));
    SetMainOptions(&options);
    MainOptions().Analysis().QuickExecute = false;
    set.SetGeometry(40, -96, 4, 3, 10);
    for (const char* name : {"Elevation", "Yield", "Zones"}) {
      TGrid& layer = set.AddLayer(std::make_unique<TGrid>(set));
      layer.SetName(QLatin1String(name));
      const bool zones = layer.Name() == QLatin1String("Zones");
      layer.SetUnits(zones ? QString() : QStringLiteral("m"));
      layer.SetNumeric(!zones);
      if (zones) layer.SetLabels({QStringLiteral("Sand"), QStringLiteral("Clay")});
      const TGrid::TEdit edit = layer.Edit();
      for (int c = 1; c <= set.Columns(); ++c)
        for (int r = 1; r <= set.Rows(); ++r) edit.Cells()[c][r] = zones ? c % 2 : c * 10 + r;
    }
    set.SetModified(false);
    script.BindGridSet(&set);
    script.SetNewEntry(true);
    DefaultThemeForLayer(set.GetLayer(1), theme);
  }
  void TearDown() override { SetMainOptions(nullptr); }

  // The dialogs that are no command dialog, made as their callers make them; every one with a
  // page or a mode that holds more fields is put there.
  std::vector<std::pair<QString, std::function<std::unique_ptr<QDialog>()>>> Dialogs() {
    return {
        {"wizard",
         [this] {
           wizardSet = std::make_unique<TGridSet>();
           auto wizard = std::make_unique<TCreateGridWizard>();
           wizard->InitForGridSet(*wizardSet);
           return wizard;
         }},
        {"grid parameters", [] { return std::make_unique<TGridDialogForm>(); }},
        {"export verification", [this] { return std::make_unique<TExportVerifyForm>(nullptr, set.GetLayer(2)); }},
        {"affine", [] { return std::make_unique<TAffineForm>(); }},
        {"export layer", [] { return std::make_unique<TExportLayerForm>(); }},
        {"units", [] { return std::make_unique<TSelectUnitForm>(); }},
        {"point columns",
         [] { return std::make_unique<TPointColumnsForm>(QStringLiteral("points.csv"), QStringList{"X", "Y", "Yield"}); }},
        {"progress", [] { return std::make_unique<TProgressForm>(); }},
        {"options", [this] { return std::make_unique<TOptionsForm>(nullptr, options, TDisplayWindows{}); }},
        {"graph parameters", [] { return std::make_unique<TGetGraphParamsDlg>(); }},
        {"quick start", [this] { return std::make_unique<TQuickStartForm>(nullptr, options.General()); }},
        {"import options", [] { return std::make_unique<TImpOptDlg>(); }},
        {"import grid", [] { return std::make_unique<TImportGridDlg>(); }},
        {"export raster", [] { return std::make_unique<TExpRasterDlg>(); }},
        {"layer manager", [] { return std::make_unique<TColumnViewForm>(nullptr, TDisplayWindows{}); }},
        {"report", [this] { return std::make_unique<TReportSelectForm>(report); }},
        {"shading",
         [this] {
           auto shading = std::make_unique<TShadingDlg>();
           shading->SetTheme(&theme);
           shading->SetLayer(&set.GetLayer(1));
           // Ranges of the user's own: their bounds are typed into the grid.
           shading->RangeCalculationMethod->setCurrentIndex(int(TCalculationMode::UserDefinedRanges));
           return shading;
         }},
        {"categories", [this] {
           auto categories = std::make_unique<TIndShadingDlg>();
           DefaultThemeForLayer(set.GetLayer(3), zoneTheme);
           categories->SetTheme(&zoneTheme);
           categories->SetLayer(&set.GetLayer(3));
           return categories;
         }}};
  }

  // The name a text field goes by: its own, else its combo box's.
  static QString TextFieldName(const QWidget& edit) {
    if (!edit.objectName().isEmpty()) return edit.objectName();
    return edit.parentWidget() ? edit.parentWidget()->objectName() : QString();
  }

  // The focus leaves the field as it leaves for another: a combo box's edit through its box,
  // where the dialogs watch it.
  static void Leave(TNumberField& field) {
    QWidget* target = qobject_cast<QComboBox*>(field.parentWidget()) ? field.parentWidget() : &field;
    QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
    QApplication::sendEvent(target, &out);
  }

  // Types every text into Field as a user of locale L does and leaves it.
  void Try(TNumberField& field, int l, const QString& where, TfrmBaseProperty* command) {
    ++typings;
    // A field and what holds it, switched on: a switched-off field is typed into once it is on
    // (a command dialog's by its model, which the window follows).
    for (QWidget* w = &field; w; w = w->parentWidget()) w->setEnabled(true);
    if (const int slot = command ? command->Model().Find(TextFieldName(field)) : -1; slot >= 0)
      command->Model().State(slot).enabled = true;
    const bool whole = field.Rule().kind == TNumberKind::Whole;
    const QString unit = field.IsLength() ? QStringLiteral(" m") : QString();
    for (const TTyped& typed : kTyped) {
      const QString text = QString::fromUtf8(typed.text) + (*typed.text ? unit : QString());
      SCOPED_TRACE(QStringLiteral("%1, %2 \"%3\" typed into %4 under %5")
                       .arg(where, field.FieldName(), text, field.objectName(), kLocales[l].name())
                       .toStdString());
      host.prompts.messages.clear();
      field.clear();
      QTest::keyClicks(&field, text);
      EXPECT_EQ(field.text(), text) << "no key is dropped";
      Leave(field);
      const QString problem = field.Problem();
      const QString said = host.prompts.messages.empty() ? QString() : host.prompts.messages.back().text;
      if (!problem.isEmpty() || !said.isEmpty()) {
        EXPECT_FALSE(field.FieldName().isEmpty());
        const QRegularExpression name(QStringLiteral("(?<!\\w)%1(?!\\w)").arg(QRegularExpression::escape(field.FieldName())),
                                      QRegularExpression::CaseInsensitiveOption);
        EXPECT_TRUE(problem.contains(name) || said.contains(name))
            << "a refusal names the field: " << problem.toStdString() << " / " << said.toStdString();
        continue;
      }
      if (!*typed.text) {
        EXPECT_EQ(field.Value(), std::nullopt) << "an empty field taken is no number";
        continue;
      }
      const std::optional<double> meant = typed.meant[l];
      ASSERT_TRUE(meant) << "taken as " << field.Value().value_or(NAN) << ", but the text means no one number";
      EXPECT_EQ(field.Value(), meant) << "runs as another number";
      EXPECT_FALSE(whole && *meant != std::trunc(*meant)) << "a whole-number field took a fraction";
      EXPECT_EQ(field.text(), QString::fromUtf8(typed.shown[l]) + unit) << "shown back as the locale writes it";
      // A command dialog's step gets it in the C form.
      const int slot = command ? command->Model().Find(TextFieldName(field)) : -1;
      if (slot >= 0 && command->Model().SlotPlan(slot).check != TCheck::None) {
        QString c = command->Model().NumberText(slot);
        if (c.endsWith(QLatin1Char('%'))) c.chop(1);
        double x = NAN;
        EXPECT_TRUE(ParseDouble(c.toStdString(), x) && x == *meant) << "the step writes " << c.toStdString();
      }
    }
  }

  // Every number field of Dialog, typed into; and no other edit that might take a number.
  void Walk(QDialog& dialog, int l, const QString& where) {
    visitedClasses.unite(ClassNames(dialog));
    auto* command = qobject_cast<TfrmBaseProperty*>(&dialog);
    for (TNumberField* field : dialog.findChildren<TNumberField*>()) {
      if (l == 0) ++fields;
      Try(*field, l, where, command);
    }
    for (QAbstractSpinBox* spin : dialog.findChildren<QAbstractSpinBox*>())
      ADD_FAILURE() << where.toStdString() << ": spin box " << spin->objectName().toStdString()
                    << " takes numbers outside the number field";
    for (QLineEdit* edit : dialog.findChildren<QLineEdit*>()) {
      if (qobject_cast<TNumberField*>(edit) || edit->isReadOnly()) continue;
      if (auto* combo = qobject_cast<QComboBox*>(edit->parentWidget()); combo && !combo->isEditable()) continue;
      EXPECT_TRUE(kTextFields.contains(TextFieldName(*edit)))
          << where.toStdString() << ": the edit " << Quoted(TextFieldName(*edit)).toStdString()
          << " is no number field and no text field known here";
    }
    for (QAbstractItemView* view : dialog.findChildren<QAbstractItemView*>()) {
      // A combo box's list of items, a table's header.
      if (qobject_cast<QHeaderView*>(view) ||
          qobject_cast<QComboBox*>(view->parentWidget() ? view->parentWidget()->parentWidget() : nullptr))
        continue;
      QAbstractItemModel* model = view->model();
      if (!model || view->editTriggers() == QAbstractItemView::NoEditTriggers) continue;
      for (int column = 0; column < model->columnCount(); ++column)
        for (int row = 0; row < model->rowCount(); ++row) {
          const QModelIndex index = model->index(row, column);
          if (!(model->flags(index) & Qt::ItemIsEditable)) continue;
          QAbstractItemDelegate* delegate = view->itemDelegateForIndex(index);
          if (!delegate) delegate = view->itemDelegate();
          ASSERT_NE(delegate, nullptr) << where.toStdString() << ": " << view->metaObject()->className() << " "
                                       << view->objectName().toStdString();
          std::unique_ptr<QWidget> editor(delegate->createEditor(view->viewport(), {}, index));
          if (auto* field = qobject_cast<TNumberField*>(editor.get())) {
            if (l == 0) ++fields;
            Try(*field, l, where + QStringLiteral(" cell"), nullptr);
          } else {
            const QString name =
                view->objectName() + QLatin1Char(':') + model->headerData(column, Qt::Horizontal).toString();
            EXPECT_TRUE(kTextFields.contains(name))
                << where.toStdString() << ": the cells " << Quoted(name).toStdString() << " are typed outside the number field";
          }
          break;  // one cell stands for its column
        }
    }
  }

  // The class of a dialog and those it derives from.
  static QSet<QString> ClassNames(const QObject& object) {
    QSet<QString> names;
    for (const QMetaObject* meta = object.metaObject(); meta; meta = meta->superClass())
      names << QString::fromLatin1(meta->className()).remove(QStringLiteral("quorvan::"));
    return names;
  }

  // Every dialog class of the program's sources.
  static QSet<QString> DialogClassesInSources() {
    static const QRegularExpression declared(
        QStringLiteral(R"(class (T\w+)(?: final)? : public (?:QDialog|TfrmBaseProperty|TShadingDialog)\b)"));
    QSet<QString> names;
    for (const char* folder : {"mapsets", "scripting", "shell"}) {
      QDirIterator files(QDir(QStringLiteral(QV_SOURCE_DIR)).filePath(QLatin1String(folder)), {QStringLiteral("*.h")},
                         QDir::Files, QDirIterator::Subdirectories);
      while (files.hasNext()) {
        QFile file(files.next());
        if (!file.open(QIODevice::ReadOnly)) continue;
        const QString text = QString::fromUtf8(file.readAll());
        // A class without its own meta object is one of the command dialogs' family, opened
        // through their registry.
        if (!text.contains(QStringLiteral("Q_OBJECT"))) continue;
        for (auto m = declared.globalMatch(text); m.hasNext();) names << m.next().captured(1);
      }
    }
    return names;
  }

  host::FakeHost host;
  TProgramOptions options;
  TGridSet set;
  TFormScripting script;
  TReportTemplateForm report;
  TGridTheme theme, zoneTheme;
  std::unique_ptr<TGridSet> wizardSet;
  QSet<QString> visitedClasses;
  int fields = 0;   // in one locale
  int typings = 0;  // fields typed into, over the locales
};

TEST_F(NumberFields, EveryNumberAUserTypesRunsAsMeantOrIsRefusedNamingItsField) {
  for (int l = 0; l < int(std::size(kLocales)); ++l) {
    test::UserLocale user(kLocales[l]);
    // The command dialogs, each as the script window opens it.
    const TCommandDialogs& commands = CommandDialogs();
    for (const QString& word : commands.Words()) {
      bool walked = false;
      test::WhenShown<QDialog>([&](QDialog& dialog) {
        Walk(dialog, l, word);
        walked = true;
        dialog.reject();
      });
      (*commands.Find(word))(script);
      EXPECT_TRUE(walked) << word.toStdString() << " opened no dialog";
    }
    for (const auto& [where, make] : Dialogs()) {
      std::unique_ptr<QDialog> dialog = make();
      Walk(*dialog, l, where);
    }
  }
  std::cout << "Number fields visited: " << fields << " in " << CommandDialogs().Words().size() + Dialogs().size()
            << " dialogs, each typed into under " << std::size(kLocales) << " locales (" << typings << " fields typed into)"
            << std::endl;
  EXPECT_GT(fields, 0);
  // A dialog added to the program is one this walk must open.
  for (const QString& name : DialogClassesInSources())
    EXPECT_TRUE(visitedClasses.contains(name)) << name.toStdString() << " is a dialog the walk does not open";
}

}  // namespace
}  // namespace quorvan

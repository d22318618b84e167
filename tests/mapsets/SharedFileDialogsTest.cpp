// The shared file dialogs' settings and memory, and the stored custom colours.
#include "mapsets/options/SharedFileDialogs.h"

#include <gtest/gtest.h>

#include <QStandardPaths>

#include "mapsets/options/CustomColors.h"
#include "platform/host/fakes/FakeHost.h"
#include "platform/settings/Registry.h"
#include "tests/support/QtPrinters.h"

namespace quorvan {
namespace {

using TKind = TFileDialog::TKind;

// Each case lists the full request one dialog is built with. In a filter, | separates descriptions
// from patterns and ; separates patterns within one entry; filterIndex counts entries from 1, so
// OpenBoundaryDialog's 3 selects All Map Types.
TEST(SharedFileDialogs, TitlesFiltersAndDefaultExtensions) {
  const TSharedFileDialogs d;
  const QString gridSets = "Palvorin Grid Set (*.ogs)|*.ogs";
  struct Case {
    const char* name;
    // A reference to a member of d, which is declared before the table and so outlives it.
    const TFileDialog& dialog;
    TKind kind;
    QString title, filter, defaultExt;
    int filterIndex;
    bool mustExist, overwritePrompt, multiSelect;
  } const cases[] = {
      {"LoadGridSetOpenDialog", d.LoadGridSetOpenDialog, TKind::Open, "Load a Map Set File", gridSets, "ogs", 1,
       true, false, false},
      {"SaveAsGridSetDialog", d.SaveAsGridSetDialog, TKind::Save, "Save Map Set", gridSets, "ogs", 1, false, true,
       false},
      {"NewGridSetDialog", d.NewGridSetDialog, TKind::Save, "New Map Set", gridSets, "ogs", 1, false, true, false},
      {"OpenBoundaryDialog", d.OpenBoundaryDialog, TKind::Open, "",
       "MapInfo Table (*.tab)|*.tab|Arc View Shape (*.shp)|*.shp|All Map Types (*.tab, *.shp)|*.tab;*.shp", "", 3,
       false, false, false},
      {"OpenTableDialog", d.OpenTableDialog, TKind::Open, "Select file to add to Map Set",
       "MapInfo Table (*.tab)|*.tab|Arc View Shape (*.shp)|*.shp|Delimited Text (*.csv, *.txt, *.tsv)|*.csv;*.txt;*.tsv",
       "", 1, false, false, true},
      {"ExportFileDialog", d.ExportFileDialog, TKind::Save, "Export Map Set",
       "Mapinfo (*.tab)|*.tab|Arc View Shape (*.shp)|*.shp|DBase (*.dbf)|*.dbf|Comma Separated (*.csv)|*.csv|"
       "MapInfo Interchange (*.mif)|*.mif|AgLeader 3000 (*.tgt)|*.tgt",
       "tab", 1, false, false, false},
      {"OpenEquationDialog", d.OpenEquationDialog, TKind::Open, "",
       "Equation Files (*.equ)|*.equ|All Files (*.*)|*.*", "equ", 1, false, false, false},
      {"SaveAsEquationDialog", d.SaveAsEquationDialog, TKind::Save, "", "Equation Files (*.equ)|*.equ", "equ", 1,
       false, false, false},
      {"SavePictureDialog", d.SavePictureDialog, TKind::Save, "",
       "JPEG Image File (*.jpg)|*.jpg|Bitmap (*.bmp)|*.bmp|Portable Network Graphics (*.png)|*.png|"
       "Metafile (*.wmf)|*.wmf|Enhanced Metafile (*.emf)|*.emf|Contoured Tab File (*.tab)|*.tab|"
       "Virtual Reality Markup Language (*.vrml)|*.vrml",
       "", 1, false, false, false},
      {"ImportFileDialog", d.ImportFileDialog, TKind::Open, "Import Grid",
       "Surfer (*.grd)|*.grd|ESRI GridAscii (*.asc)|*.asc|Bare (*.txt)|*.txt|"
       "Rasters GDAL reads (*.tif *.tiff *.img *.nc *.vrt *.hgt *.dem *.jp2 *.asc *.grd)|"
       "*.tif;*.tiff;*.img;*.nc;*.vrt;*.hgt;*.dem;*.jp2;*.asc;*.grd|All Files (*.*)|*.*",
       "", 1,
       false, false, false},
  };
  // SCOPED_TRACE adds the dialog's name to any failure reported inside the loop.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(c.dialog.Kind(), c.kind);
    EXPECT_EQ(c.dialog.Request.title, c.title);
    EXPECT_EQ(c.dialog.Request.filter, c.filter);
    EXPECT_EQ(c.dialog.Request.defaultExt, c.defaultExt);
    EXPECT_EQ(c.dialog.Request.filterIndex, c.filterIndex);
    EXPECT_EQ(c.dialog.Request.mustExist, c.mustExist);
    EXPECT_EQ(c.dialog.Request.overwritePrompt, c.overwritePrompt);
    EXPECT_EQ(c.dialog.Request.multiSelect, c.multiSelect);
  }
  // OpenPictureDialog is checked only for its kind and mustExist.
  EXPECT_TRUE(d.OpenPictureDialog.Request.mustExist);
  EXPECT_EQ(d.OpenPictureDialog.Kind(), TKind::Open);
}

TEST(SharedFileDialogs, ADialogStartsWhereItsLastUseEnded) {
  host::FakeHost host;
  // Held by reference, so what each Execute records stays on the dialog across the three calls
  // below.
  TFileDialog& dialog = SharedFileDialogs().OpenTableDialog;
  dialog.Request.initialDir = "/data";

  // FakeHost hands out queued results in order, and nullopt stands for Cancel.
  host.prompts.fileResults.push_back(std::nullopt);  // Cancel
  EXPECT_FALSE(dialog.Execute());
  EXPECT_TRUE(dialog.FileName().isEmpty());
  EXPECT_TRUE(dialog.Files.isEmpty());

  // Two files chosen, with the second filter selected.
  host.prompts.fileResults.push_back(host::FileDialogResult{{"/data/a.shp", "/data/b.shp"}, 2});
  EXPECT_TRUE(dialog.Execute());
  EXPECT_EQ(dialog.Files, (QStringList{"/data/a.shp", "/data/b.shp"}));
  EXPECT_EQ(dialog.FileName(), "/data/a.shp");

  // The queue is now empty, and Execute returns false as it does for a cancel.
  EXPECT_FALSE(dialog.Execute());
  // Every Execute records the request it showed, so the third shows what the second left behind:
  // the first chosen file and filter 2, with initialDir unchanged.
  ASSERT_EQ(host.prompts.fileDialogs.size(), 3);
  const host::FileDialogRequest& shown = host.prompts.fileDialogs.back();
  EXPECT_EQ(shown.title, "Select file to add to Map Set");
  EXPECT_EQ(shown.initialDir, "/data");
  EXPECT_EQ(shown.fileName, "/data/a.shp");
  EXPECT_EQ(shown.filterIndex, 2);
  EXPECT_EQ(dialog.Files, (QStringList{"/data/a.shp", "/data/b.shp"})) << "a cancel changes nothing";
}

TEST(CustomColors, KeptAsNameValuePairsUnderTheirSubKey) {
  // QStandardPaths is put in test mode, and the key is deleted so that loading starts from
  // nothing.
  QStandardPaths::setTestModeEnabled(true);
  Registry().DeleteKey("CustomColors");
  QStringList pairs{"stale"};
  // Loading empties the list before filling it, so the stale entry is gone.
  LoadCustomColors(&pairs);
  EXPECT_TRUE(pairs.isEmpty());
  // A null list is accepted.
  LoadCustomColors(nullptr);

  // Only name=value entries with a name are kept: not a pair and =orphan are skipped, and the
  // others are stored as values under CustomColors in their given order.
  SaveCustomColors({"ColorA=FFFFFF", "ColorB=0000FF", "not a pair", "=orphan"});
  EXPECT_EQ(Registry().ReadString("CustomColors", "ColorB", ""), "0000FF");
  LoadCustomColors(&pairs);
  EXPECT_EQ(pairs, (QStringList{"ColorA=FFFFFF", "ColorB=0000FF"}));
}

}  // namespace
}  // namespace quorvan

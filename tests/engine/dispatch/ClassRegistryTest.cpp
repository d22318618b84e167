// The build's class registry, as the program and the engine's runs load it: every operation's
// control (and property page, where it has one) under the identifiers hosts and scripts rely on,
// and nothing else.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "controls/common/ControlIds.h"
#include "controls/common/OutsideControlIds.h"
#include "platform/automation/ClassRegistry.h"
#include "tests/support/ControlFixture.h"

namespace quorvan {
namespace {

struct Registered {
  const controls::ControlModuleIds& ids;
  const char* module;
  const char* progId;
  const char* typeName;
  const char* typeLib;
  const char* typeLibName;
  const char* pageProgId;  // nullptr: no property page
};

TEST(ClassRegistry, HoldsEveryOperationUnderItsIdentifiers) {
  const std::vector<Registered> table = {
      {controls::analyze::kModule, "KLYNANALYZEX", "KLYN.KLYNAnalyzeXCtrl.1", "KLYNAnalyzeX Control", "{B58FF69D-630E-11D2-A4A6-0020AF6CF20B}", "KLYNANALYZEXLib", "KLYN.KLYNAnalyzeXPropPage.1"},
      {controls::clump::kModule, "KLYNCLUMPX", "KLYN.KLYNClumpXCtrl.1", "KLYNClumpX Control", "{EE642DD7-357B-4A4B-A0D4-047C6534D80C}", "KLYNCLUMPXLib", nullptr},
      {controls::cluster::kModule, "KLYNCLUSTERX", "KLYN.KLYNClusterXCtrl.1", "KLYNClusterX Control", "{6CC06AAE-99FE-4016-8175-5220F959E161}", "KLYNCLUSTERXLib", nullptr},
      {controls::compare::kModule, "KLYNCOMPAREX", "KLYN.KLYNCompareXCtrl.1", "KLYNCompareX Control", "{478FCDF9-91D2-437B-B958-78FFF3C91A8B}", "KLYNCOMPAREXLib", nullptr},
      {controls::composite::kModule, "KLYNCOMPOSITEX", "KLYN.KLYNCompositeXCtrl.1", "KLYNCompositeX Control", "{B58FF683-630E-11D2-A4A6-0020AF6CF20B}", "KLYNCOMPOSITEXLib", "KLYN.KLYNCompositeXPropPage.1"},
      {controls::compute::kModule, "KLYNCOMPUTEX", "KLYN.KLYNComputeXCtrl.1", "KLYNComputeX Control", "{42B6BC44-620B-11D2-9FF3-004033E09298}", "KLYNCOMPUTEXLib", "KLYN.KLYNComputeXPropPage.1"},
      {controls::configure::kModule, "KLYNCONFIGUREX", "KLYN.kLYNConfigureXCtrl.1", "KLYNConfigureX Control", "{04AC7704-E951-11D2-9FF4-004033E09298}", "KLYNCONFIGUREXLib", "KLYN.kLYNConfigureXPropPage.1"},
      {controls::correlate::kModule, "KLYNCORRELATEX", "KLYN.KLYNCorrelateXCtrl.1", "KLYNCorrelateX Control", "{98A3642E-DE5A-4B42-83C0-A88C4D208B27}", "KLYNCORRELATEXLib", nullptr},
      {controls::cover::kModule, "KLYNCOVERX", "KLYN.KLYNCoverXCtrl.1", "KLYNCoverX Control", "{6B7937CF-B74C-426E-98BD-E24A89CFC5EF}", "KLYNCOVERXLib", nullptr},
      {controls::crosstab::kModule, "KLYNCROSSTABX", "KLYN.KLYNCrosstabXCtrl.1", "KLYNCrosstabX Control", "{9CE41BA9-609E-4FF4-B651-EB480CEA88F2}", "KLYNCROSSTABXLib", nullptr},
      {controls::describe::kModule, "KLYNDESCRIBEX", "KLYN.KLYNDescribeXCtrl.1", "KLYNDescribeX Control", "{DD880728-61E7-4E08-8324-3EB0A518713E}", "KLYNDESCRIBEXLib", nullptr},
      {controls::drain::kModule, "KLYNDRAINX", "KLYN.KLYNDrainXCtrl.1", "KLYNDrainX Control", "{CF8026A7-332D-4473-B083-9AD3A4C8DEEB}", "KLYNDRAINXLib", nullptr},
      {controls::export_::kModule, "KLYNEXPORTX", "KLYN.KLYNExportXCtrl.1", "KLYNExportX Control", "{42E73946-A229-42B7-A66A-F459F77471AA}", "KLYNEXPORTXLib", nullptr},
      {controls::import::kModule, "KLYNIMPORTX", "KLYN.KLYNImportXCtrl.1", "KLYNImportX Control", "{99A7702A-51DA-11D2-A453-0020AF6CF20B}", "KLYNIMPORTXLib", "KLYN.KLYNImportXPropPage.1"},
      {controls::interpolate::kModule, "KLYNINTERPOLATEX", "KLYN.KLYNInterpolateXCtrl.1", "KLYNInterpolateX Control", "{E6597166-40F5-4578-8262-7B49DBED5585}", "KLYNINTERPOLATEXLib", nullptr},
      {controls::intersect::kModule, "KLYNINTERSECTX", "KLYN.KLYNIntersectXCtrl.1", "KLYNIntersectX Control", "{9AE0208B-7A5B-4B01-B2C8-B2458048B793}", "KLYNINTERSECTXLib", nullptr},
      {controls::orient::kModule, "KLYNORIENTX", "KLYN.KLYNOrientXCtrl.1", "KLYNOrientX Control", "{BEC81A09-2466-4980-94C3-1CD67EF6D37D}", "KLYNORIENTXLib", nullptr},
      {controls::point::kModule, "KLYNPOINTX", "KLYN.KLYNPointXCtrl.1", "KLYNPointX Control", "{52FEED22-5723-11D2-A45E-0020AF6CF20B}", "KLYNPOINTXLib", "KLYN.KLYNPointXPropPage.1"},
      {controls::profile::kModule, "KLYNPROFILEX", "KLYN.KLYNProfileXCtrl.1", "KLYNProfileX Control", "{B0A29023-C4AF-4F9F-A5A1-B64AAA8F5CE6}", "KLYNPROFILEXLib", nullptr},
      {controls::radiate::kModule, "KLYNRADIATEX", "KLYN.KLYNRadiateXCtrl.1", "KLYNRadiateX Control", "{C67C8043-0844-46DE-BC70-1478D68FCEFF}", "KLYNRADIATEXLib", nullptr},
      {controls::regress::kModule, "KLYNREGRESSX", "KLYN.KLYNRegressXCtrl.1", "KLYNRegressX Control", "{FB119BF1-4BE6-4F4B-AEDD-E951AFC34950}", "KLYNREGRESSXLib", nullptr},
      {controls::relate::kModule, "KLYNRELATEX", "KLYN.KLYNRelateXCtrl.1", "KLYNRelateX Control", "{687A29F2-34F6-4450-B6BC-2755CB1AE8E7}", "KLYNRELATEXLib", nullptr},
      {controls::renumber::kModule, "KLYNRENUMBERX", "KLYN.KLYNRenumberXCtrl.1", "KLYNRenumberX Control", "{C8084C40-236E-45F5-AB74-2C0288ECCC1C}", "KLYNRENUMBERXLib", nullptr},
      {controls::scan::kModule, "KLYNSCANX", "KLYN.KLYNScanXCtrl.1", "KLYNScanX Control", "{C9695142-6048-11D2-9FF3-004033E09298}", "KLYNSCANXLib", "KLYN.KLYNScanXPropPage.1"},
      {controls::size::kModule, "KLYNSIZEX", "KLYN.KLYNSizeXCtrl.1", "KLYNSizeX Control", "{23ADD11A-557C-4E49-A4F5-5D05BFAB75EE}", "KLYNSIZEXLib", nullptr},
      {controls::slice::kModule, "KLYNSLICEX", "KLYN.KLYNSliceXCtrl.1", "KLYNSliceX Control", "{95FC8379-062B-4033-8BC4-8D5BF308F5A3}", "KLYNSLICEXLib", nullptr},
      {controls::slope::kModule, "KLYNSLOPEX", "KLYN.KLYNSlopeXCtrl.1", "KLYNSlopeX Control", "{770C20D3-45A3-4AF0-92CB-7B4D88254D1A}", "KLYNSLOPEXLib", nullptr},
      {controls::span::kModule, "KLYNSPANX", "KLYN.KLYNSpanXCtrl.1", "KLYNSpanX Control", "{014A1354-CF45-4719-9AB1-3D4F231382D1}", "KLYNSPANXLib", nullptr},
      {controls::spread::kModule, "KLYNSPREADX", "KLYN.KLYNSpreadXCtrl.1", "KLYNSpreadX Control", "{42B6BC5E-620B-11D2-9FF3-004033E09298}", "KLYNSPREADXLib", "KLYN.KLYNSpreadXPropPage.1"},
      {controls::stream::kModule, "KLYNSTREAMX", "KLYN.KLYNStreamXCtrl.1", "KLYNStreamX Control", "{BC134164-0AA0-11D3-9FF4-004033E09298}", "KLYNSTREAMXLib", "KLYN.KLYNStreamXPropPage.1"},
      {controls::tabulate::kModule, "KLYNTABULATEX", "KLYN.KLYNTabulateXCtrl.1", "KLYNTabulateX Control", "{9214AB8A-D6DC-4D54-9473-E714A0BB67EA}", "KLYNTABULATEXLib", nullptr},
      {controls::varray::kModule, "KLYNVARRAYX", "KLYN.KLYNVarrayXCtrl.1", "KLYNVarrayX Control", "{0C1C8E7D-2B64-4E0A-9A55-6D3E8F1B7A21}", "KLYNVARRAYXLib", nullptr},
      {controls::vconvert::kModule, "KLYNVCONVERTX", "KLYN.KLYNVconvertXCtrl.1", "KLYNVconvertX Control", "{E3B1C9A4-6D2F-4A8E-9C17-5F0B2D4A6E83}", "KLYNVCONVERTXLib", nullptr},
  };
  const automation::ClassRegistry classes(QUORVAN_BUILD_DIR "/classes");
  std::size_t pages = 0;
  for (const Registered& r : table) {
    SCOPED_TRACE(r.module);
    test::ExpectRegistered(classes, r.ids);
    const auto control = classes.FindClass(r.ids.control);
    ASSERT_TRUE(control);
    EXPECT_EQ(control->progId, r.progId);
    EXPECT_EQ(control->typeName, r.typeName);
    EXPECT_EQ(control->typeLib.ToString(), r.typeLib);
    EXPECT_EQ(std::filesystem::path(control->modulePath).stem().string(), r.module);
    const auto lib = classes.FindTypeLib(control->typeLib);
    ASSERT_TRUE(lib);
    EXPECT_EQ(lib->name, r.typeLibName);
    if (r.pageProgId) {
      ++pages;
      const auto page = classes.FindClass(r.ids.page);
      ASSERT_TRUE(page);
      EXPECT_EQ(page->progId, r.pageProgId);
      EXPECT_FALSE(page->control);
    } else {
      EXPECT_EQ(r.ids.pageProgId, nullptr);
    }
  }
  // Nothing registered beyond the table: a module left over from an old build would be loaded.
  std::size_t entries = 0;
  for (const auto& entry : std::filesystem::directory_iterator(classes.Folder() / "CLSID")) entries += entry.is_regular_file();
  EXPECT_EQ(entries, table.size() + pages);
}

}  // namespace
}  // namespace quorvan

/*
 * Builds the class registry the loader uses to create stored components by class name, and
 * classifies classes as bands or printables. The registry is filled once, on first use. It holds
 * the report classes, the band classes, the printable classes and their design variants, and the
 * dataset, field and data source classes. The extra field and dataset classes come from
 * FieldClasses() and DataSetClasses(). Every later call returns that same registry.
 */
#include "qrmodel/qr_registry.h"

#include "qrmodel/qr_bands.h"
#include "qrmodel/qr_data.h"
#include "qrmodel/qr_printables.h"
#include "qrmodel/qr_report.h"

namespace qr2fr::qr {

const ClassRegistry& QrClassRegistry() {
  // A function-local static built by a lambda is initialised once, on the first call, with
  // thread-safe initialisation under the C++ standard. Later calls reuse it and never rebuild it.
  static const ClassRegistry registry = [] {
    ClassRegistry r;
    for (const ClassInfo* c : {
             &TQuickRep::StaticClass(),
             &TDesignQuickReport::StaticClass(),
             &TQRCustomBand::StaticClass(),
             &TQRBand::StaticClass(),
             &TQRDesignBand::StaticClass(),
             &TQRChildBand::StaticClass(),
             &TQRDesignChildBand::StaticClass(),
             &TQRGroup::StaticClass(),
             &TQRDesignGroup::StaticClass(),
             &TQRSubDetail::StaticClass(),
             &TQRDesignSubDetail::StaticClass(),
             &TQRLoopBand::StaticClass(),
             &TQRStringsBand::StaticClass(),
             &TQRPrintable::StaticClass(),
             &TQRCustomLabel::StaticClass(),
             &TQRLabel::StaticClass(),
             &TQRDBText::StaticClass(),
             &TQRExpr::StaticClass(),
             &TQRDBCalc::StaticClass(),
             &TQRSysData::StaticClass(),
             &TQRMemo::StaticClass(),
             &TQRExprMemo::StaticClass(),
             &TQRShape::StaticClass(),
             &TQRImage::StaticClass(),
             &TQRDBImage::StaticClass(),
             &TQRRichText::StaticClass(),
             &TPsQRRichText::StaticClass(),
             &TQRDBRichText::StaticClass(),
             &TBarCode::StaticClass(),
             &TDBBarCode::StaticClass(),
             &TQRDesignLabel::StaticClass(),
             &TQRDesignDBText::StaticClass(),
             &TQRDesignExpr::StaticClass(),
             &TQRDesignSysdata::StaticClass(),
             &TQRDesignMemo::StaticClass(),
             &TQRDesignShape::StaticClass(),
             &TQRDesignImage::StaticClass(),
             &TQRDesignDBImage::StaticClass(),
             &TQRDesignRichtext::StaticClass(),
             &TQRDesignDBRichtext::StaticClass(),
             &TQRDesignBarcode::StaticClass(),
             &TQRDesignDBBarcode::StaticClass(),
             &TDataSet::StaticClass(),
             &TField::StaticClass(),
             &TDataSource::StaticClass(),
         })
      r.Register(*c);
    // Field and dataset subclasses come from their own lists rather than being spelled out here,
    // so adding one there registers it without touching this table.
    for (const ClassInfo* c : FieldClasses()) r.Register(*c);
    for (const ClassInfo* c : DataSetClasses()) r.Register(*c);
    return r;
  }();
  return registry;
}

// Tests ancestry rather than the exact class, so design variants and any other subclasses of the
// band or printable base count too.
bool IsBandOrPrintable(const ClassInfo& info) {
  return info.InheritsFrom(TQRCustomBand::StaticClass()) ||
         info.InheritsFrom(TQRPrintable::StaticClass());
}

}  // namespace qr2fr::qr

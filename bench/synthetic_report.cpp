/*
 * Builds a synthetic stored report whose bands and objects together add up to the requested count.
 * SyntheticReport spreads the objects over bands of up to ten and gives the remainder to the last
 * band. BandKind picks each band's kind from its index, and Object picks one of five object kinds
 * from its slot. Properties are appended in a fixed order through Add, and the component list goes
 * to the stored report writer with settings titled after the count.
 */
#include "synthetic_report.h"

#include <algorithm>
#include <array>
#include <string_view>
#include <utility>
#include <vector>

#include "qrmodel/stored_report_writer.h"
#include "stream/component_stream.h"

namespace qr2fr::bench {
namespace {

using stream::ComponentRecord;
using stream::Property;
using stream::Value;

// Each band but the last holds at most this many objects; one band is made per 11 components, the
// band itself counting as one.
constexpr int kObjectsPerBand = 10;
// Each band's Top is 38 plus its index times this height, so the bands stack without overlap.
constexpr int kBandHeight = 24;

void Add(ComponentRecord& r, std::string name, Value value) {
  r.properties.push_back(Property{std::move(name), std::move(value)});
}

Value Extendeds(std::vector<double> values) {
  std::vector<Value> items;
  for (const double v : values) items.push_back(Value::Ext(v));
  return Value::ListOf(std::move(items));
}

// What the designer writes for every printable object, in its order.
ComponentRecord Printable(std::string className, std::string name, int left, int width) {
  ComponentRecord r;
  r.className = std::move(className);
  r.name = std::move(name);
  Add(r, "Left", Value::Int(left));
  Add(r, "Top", Value::Int(3));
  Add(r, "Width", Value::Int(width));
  Add(r, "Height", Value::Int(17));
  Add(r, "Frame.Color", Value::Identifier("clBlack"));
  Add(r, "Frame.DrawTop", Value::Bool(false));
  Add(r, "Frame.DrawBottom", Value::Bool(false));
  Add(r, "Frame.DrawLeft", Value::Bool(false));
  Add(r, "Frame.DrawRight", Value::Bool(false));
  // The second and fourth values scale with left and width, so they stay consistent with the Left
  // and Width set above.
  Add(r, "Size.Values",
      Extendeds({44.9791666666667, left * 2.64583333333333, 7.9375, width * 2.64583333333333}));
  return r;
}

void TextProperties(ComponentRecord& r) {
  Add(r, "Alignment", Value::Identifier("taLeftJustify"));
  Add(r, "AlignToBand", Value::Bool(false));
  Add(r, "AutoSize", Value::Bool(false));
  Add(r, "AutoStretch", Value::Bool(false));
}

void FontProperties(ComponentRecord& r, bool bold) {
  Add(r, "Color", Value::Identifier("clWhite"));
  Add(r, "Font.Charset", Value::Identifier("DEFAULT_CHARSET"));
  Add(r, "Font.Color", Value::Identifier("clWindowText"));
  Add(r, "Font.Height", Value::Int(bold ? -13 : -11));
  Add(r, "Font.Name", Value::Str("Arial"));
  Add(r, "Font.Style",
      Value::SetOf(bold ? std::vector<std::string>{"fsBold"} : std::vector<std::string>{}));
  Add(r, "ParentFont", Value::Bool(false));
  Add(r, "Transparent", Value::Bool(true));
  Add(r, "WordWrap", Value::Bool(true));
}

constexpr std::array<std::string_view, 4> kFields = {"NAME", "PRICE", "QTY", "CITY"};
constexpr std::array<std::string_view, 4> kExpressions = {
    "SUM(qItems.PRICE * qItems.QTY)", "qData.NAME + ' ' + qData.CITY",
    "IF(qItems.QTY > 0, 'in stock', 'sold out')", "COUNT"};

ComponentRecord Object(int band, int slot, int serial) {
  const std::string n = std::to_string(serial);
  // Slots are 70 units apart and objects are 66 wide, leaving a 4-unit gap; slot 9 starts at 634.
  const int left = 4 + slot * 70;
  // The kind cycles every five slots in the order of the cases, so a band of ten objects holds two
  // of each kind.
  switch (slot % 5) {
    case 0: {
      ComponentRecord r = Printable("TQRDesignLabel", "Label" + n, left, 66);
      TextProperties(r);
      Add(r, "Caption", Value::Str("Caption " + n + ":"));
      // Only the label in slot 0 of a band is bold, at font height -13 against -11.
      FontProperties(r, slot == 0);
      return r;
    }
    case 1: {
      ComponentRecord r = Printable("TQRDesignDBText", "DBText" + n, left, 66);
      TextProperties(r);
      Add(r, "DataSet", Value::Identifier(band % 2 ? "FormX.qItems" : "FormX.qData"));
      Add(r, "DataField", Value::Str(std::string(kFields[serial % kFields.size()])));
      FontProperties(r, false);
      return r;
    }
    case 2: {
      ComponentRecord r = Printable("TQRDesignExpr", "Expr" + n, left, 66);
      TextProperties(r);
      FontProperties(r, false);
      Add(r, "Expression", Value::Str(std::string(kExpressions[serial % kExpressions.size()])));
      Add(r, "Mask", Value::Str("#,##0.00"));
      return r;
    }
    case 3: {
      ComponentRecord r = Printable("TQRDesignShape", "Shape" + n, left, 66);
      Add(r, "Shape", Value::Identifier(serial % 2 ? "qrsRectangle" : "qrsHorLine"));
      Add(r, "Pen.Width", Value::Int(1));
      return r;
    }
    default: {
      ComponentRecord r = Printable("TQRDesignSysdata", "SysData" + n, left, 66);
      TextProperties(r);
      FontProperties(r, false);
      Add(r, "Data", Value::Identifier(serial % 2 ? "qrsPageNumber" : "qrsDate"));
      Add(r, "Text", Value::Str("Page "));
      return r;
    }
  }
}

// Title, page header and column header first, then groups of header, detail
// and footer, and the page footer last.
std::pair<std::string_view, std::string_view> BandKind(int band, int bands) {
  // Checked before the switch, so with two or more bands the last one is the page footer even at
  // index 1 or 2; a lone band is a title.
  if (band == bands - 1 && bands > 1) return {"TQRDesignBand", "rbPageFooter"};
  switch (band) {
    case 0:
      return {"TQRDesignBand", "rbTitle"};
    case 1:
      return {"TQRDesignBand", "rbPageHeader"};
    case 2:
      return {"TQRDesignBand", "rbColumnHeader"};
    default:
      break;
  }
  // From index 3 on the cycle runs group header, detail, group footer: band 3 is a group header, 4
  // a detail, 5 a group footer, 6 a group header again.
  switch (band % 3) {
    case 0:
      return {"TQRDesignGroup", "rbGroupHeader"};
    case 1:
      return {"TQRDesignBand", "rbDetail"};
    default:
      return {"TQRDesignBand", "rbGroupFooter"};
  }
}

}  // namespace

std::string SyntheticReport(int objects) {
  // At least one band, one per 11 components: 1,000 gives 90 bands and 5 gives 1.
  const int bands = std::max(1, objects / (kObjectsPerBand + 1));
  std::vector<ComponentRecord> list;
  int serial = 0;
  int left = objects - bands;
  for (int b = 0; b < bands; ++b) {
    const auto [className, bandType] = BandKind(b, bands);
    ComponentRecord band;
    band.className = className;
    band.name = "Band" + std::to_string(b);
    Add(band, "Left", Value::Int(38));
    Add(band, "Top", Value::Int(38 + b * kBandHeight));
    Add(band, "Width", Value::Int(718));
    Add(band, "Height", Value::Int(kBandHeight));
    Add(band, "Frame.Color", Value::Identifier("clBlack"));
    Add(band, "Frame.DrawTop", Value::Bool(false));
    Add(band, "Frame.DrawBottom", Value::Bool(b % 7 == 0));
    Add(band, "Frame.DrawLeft", Value::Bool(false));
    Add(band, "Frame.DrawRight", Value::Bool(false));
    Add(band, "Size.Values", Extendeds({63.5, 1899.70833333333}));
    Add(band, "BandType", Value::Identifier(std::string(bandType)));
    // The footer named is the band two indices on, which BandKind's cycle makes a group footer
    // unless it is the last band or lies past it.
    if (className == "TQRDesignGroup") {
      Add(band, "Expression", Value::Str("qItems.CATEGORY"));
      Add(band, "FooterBand", Value::Identifier("Band" + std::to_string(b + 2)));
    }
    // The last band takes every object left and the others take up to ten: 1,000 leaves 910
    // objects, so 89 bands hold 10 each and the last holds 20.
    const int count = b == bands - 1 ? left : std::min(left, kObjectsPerBand);
    for (int slot = 0; slot < count; ++slot, ++serial)
      band.children.push_back(Object(b, slot, serial));
    left -= count;
    list.push_back(std::move(band));
  }
  qr::ReportSettings settings;
  settings.title = "Synthetic " + std::to_string(objects);
  settings.datasetRef = -1;
  settings.datasetName = "qData";
  return qr::StoredReportWriter().Settings(settings).Components(list).Take();
}

}  // namespace qr2fr::bench

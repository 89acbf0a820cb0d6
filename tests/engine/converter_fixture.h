// A converter with a report built in code: bands and printable objects owned
// by the holder form, as a load would leave them.
#pragma once

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "base/messages.h"
#include "engine/conversion_steps.h"
#include "engine/qr_frp_convert.h"
#include "qrmodel/references.h"
#include "runtime/report_dataset_list.h"
#include "support/clean_state.h"

namespace qr2fr::testing {

class ConverterTest : public testing_support::CleanStateTest {
 protected:
  template <class Band = qr::TQRBand>
  Band& AddBand(const std::string& name, int top, int height,
                qr::TQRBandType type = qr::TQRBandType::rbDetail) {
    auto& band = converter.HolderForm().Create<Band>();
    band.SetName(name);
    if (!band.BandTypeFixed()) band.BandType = type;
    band.Top = top;
    band.Height = height;
    band.SetParent(&converter.QRReport());
    return band;
  }

  template <class Object>
  Object& AddObject(TControl& parent, const std::string& name, int left = 0, int top = 0,
                    int width = 50, int height = 20) {
    auto& object = converter.HolderForm().Create<Object>();
    object.SetName(name);
    object.Left = left;
    object.Top = top;
    object.Width = width;
    object.Height = height;
    object.SetParent(&parent);
    return object;
  }

  qr::TDataSet& AddDataset(const std::string& name) {
    auto& dataset = converter.HolderForm().Create<qr::TDataSet>();
    dataset.SetName(name);
    return dataset;
  }

  // A pass over a fresh page, for calling the steps directly.
  PassState StartPass() {
    auto& page = converter.Report().CreateChild<TfrxReportPage>();
    page.CreateUniqueName();
    PassState pass;
    pass.PassPage = &page;
    return pass;
  }

  TfrxReportPage& Page() const {
    const auto pages = converter.Report().Pages();
    EXPECT_EQ(pages.size(), 1u);
    return *pages.at(0);
  }

  // The bands of the only page, in the order they were made.
  std::vector<TfrxBand*> Bands() const {
    std::vector<TfrxBand*> bands;
    for (TfrxComponent* object : Page().Objects())
      if (auto* band = dynamic_cast<TfrxBand*>(object)) bands.push_back(band);
    return bands;
  }

  template <class T = TfrxComponent>
  T* Find(const std::string& name) const {
    for (std::size_t i = 0; i < converter.Report().ComponentCount(); ++i) {
      TComponent& component = converter.Report().Components(i);
      if (component.Name() == name) return dynamic_cast<T*>(&component);
    }
    return nullptr;
  }

  // The views on a band, of one class.
  template <class T>
  static std::vector<T*> ViewsOf(const TfrxComponent& parent) {
    std::vector<T*> views;
    for (TfrxComponent* object : parent.Objects())
      if (auto* view = dynamic_cast<T*>(object)) views.push_back(view);
    return views;
  }

  std::set<std::string> UsedFields(const std::string& dataset) const {
    for (const auto& [name, fields] : converter.UsedDatasets().Items())
      if (name == dataset) return fields;
    return {};
  }

  CapturedMessages messages;
  TQrFrpConvert converter;
};

}  // namespace qr2fr::testing

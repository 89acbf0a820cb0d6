// Pictures embedded in report documents.
#pragma once

#include <QImage>

#include <string_view>

namespace qr2fr::render {

// Decodes a picture view's stored data (hex digits of a "Data" property
// holding the graphic's class name, its size and its bytes). A null image
// when there is none or Qt cannot read it.
QImage DecodePictureData(std::string_view hex);
// Decodes a graphic as a stored report holds it (Picture.Data: the graphic's
// class name, its size and its bytes). A null image when Qt cannot read it.
QImage DecodeStoredGraphic(std::string_view bytes);

}  // namespace qr2fr::render

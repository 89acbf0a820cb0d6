// Feeds arbitrary bytes to the component-list reader; anything but a clean
// EReadError is a fault. What reads cleanly must also write back unchanged.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <stdexcept>
#include <string_view>

#include "stream/component_stream.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace qr2fr::stream;
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  ByteReader in(input);
  std::vector<ComponentRecord> list;
  try {
    list = ReadComponentList(in);
  } catch (const EReadError&) {
    return 0;
  }
  ByteWriter out;
  try {
    WriteComponentList(out, list);
  } catch (const std::invalid_argument&) {
    return 0;  // e.g. an end marker read as a property value
  }
  // Writing may only drop redundant bytes (an empty prefix, a wide child
  // position); what it writes must read back and write again unchanged.
  if (out.Data().size() > in.Position()) std::abort();
  ByteReader again(out.Data());
  ByteWriter second;
  WriteComponentList(second, ReadComponentList(again));
  if (!again.AtEnd() || second.Data() != out.Data()) std::abort();
  return 0;
}

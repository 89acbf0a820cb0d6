// The component library's binary component-stream format ("TPF0"): typed
// values, components with properties and children, and lists of components.
// Reading builds a small tree; writing produces the same bytes back.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "stream/byte_stream.h"

namespace qr2fr::stream {

enum class ValueType : std::uint8_t {
  Null = 0,  // ends a list
  List = 1,
  Int8 = 2,
  Int16 = 3,
  Int32 = 4,
  Extended = 5,
  String = 6,
  Ident = 7,
  False = 8,
  True = 9,
  Binary = 10,
  Set = 11,
  LString = 12,
  Nil = 13,
  Collection = 14,
  Single = 15,
  Currency = 16,
  Date = 17,
  WString = 18,
  Int64 = 19,
  Utf8String = 20,
};

struct Property;
struct CollectionItem;

// One typed value as stored. Which members are used depends on type:
//   Int8/Int16/Int32/Int64: integer; Currency: integer (scaled by 10000);
//   Extended/Single/Date: real; String/Ident/LString/Binary/Utf8String: bytes
//   (raw, Utf8String holds UTF-8); WString: wide (UTF-16 code units);
//   List: items; Set: names; Collection: collection; the rest: nothing.
struct Value {
  ValueType type = ValueType::Null;
  std::int64_t integer = 0;
  double real = 0;
  std::string bytes;
  std::u16string wide;
  std::vector<Value> items;
  std::vector<std::string> names;
  std::vector<CollectionItem> collection;
  // The stored bytes of an Extended; written back instead of real while they
  // still decode to it, so values finer than a double survive a round trip.
  std::optional<std::array<unsigned char, 10>> extendedBytes;

  static Value Int(std::int64_t v);  // smallest integer type that holds v
  static Value Ext(double v);
  static Value Str(std::string v);  // String, or LString when over 255 bytes
  static Value Identifier(std::string v);
  static Value Bool(bool v);
  static Value Bin(std::string v);
  static Value LongStr(std::string v);
  static Value ListOf(std::vector<Value> v);
  static Value SetOf(std::vector<std::string> v);

  bool IsInteger() const;
  bool IsString() const;  // String, LString, Utf8String, WString
};

struct Property {
  std::string name;  // dotted for owned objects: "Font.Name"
  Value value;
};

struct CollectionItem {
  std::optional<Value> order;  // integer value, when stored
  std::vector<Property> properties;
};

struct ComponentRecord {
  std::uint8_t flags = 0;  // component_prefix::kInherited, kChildPosition, kInline
  std::optional<std::int64_t> childPosition;
  std::string className;
  std::string name;
  std::vector<Property> properties;
  std::vector<ComponentRecord> children;
};

// Limits that keep hostile input from recursing or allocating without bound.
inline constexpr int kMaxNesting = 64;

// Reads one value (type byte and data). Throws EReadError.
Value ReadValue(ByteReader& in, int depth = 0);
// Reads one component (prefix, class, name, properties, children); the
// "TPF0" signature has already been read.
ComponentRecord ReadComponent(ByteReader& in, int depth = 0);
// Reads "TPF0" + component, repeatedly, until a zero byte.
std::vector<ComponentRecord> ReadComponentList(ByteReader& in);

// Receives the components of a list one at a time, each before its children,
// without the list being built in memory first.
class ComponentHandler {
 public:
  // The header of a component with its properties, valid during the call
  // only (children empty). False skips the component's children.
  virtual bool BeginComponent(const ComponentRecord& component) = 0;
  // After the children of a component whose BeginComponent returned true.
  virtual void EndComponent() {}

 protected:
  ~ComponentHandler() = default;
};

// Reads "TPF0" + component, repeatedly, until a zero byte, handing each
// component to handler as it is read. Throws EReadError as ReadComponentList
// does, possibly after some components were handed over.
void ReadComponentList(ByteReader& in, ComponentHandler& handler);
// Goes over a component list without keeping anything, failing exactly where
// ReadComponentList fails (the reader then stands after the list).
void SkipComponentList(ByteReader& in);

// The first property of that name (ASCII case ignored), or nullptr.
const Property* FindProperty(const std::vector<Property>& properties, std::string_view name);

// Writers throw std::invalid_argument for values that cannot be stored as
// given (an integer outside its type, an empty set name, an end marker inside
// a list) and std::length_error for over-long strings.
void WriteValue(ByteWriter& out, const Value& value);
void WriteComponent(ByteWriter& out, const ComponentRecord& component);
void WriteComponentList(ByteWriter& out, const std::vector<ComponentRecord>& components);

}  // namespace qr2fr::stream

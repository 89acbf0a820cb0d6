/*
 * Reads and writes the component stream: typed values, components with properties and children,
 * and lists of components. In a list, each component is preceded by "TPF0" and the list ends with
 * a zero byte. Each read is one template run either into a kept record or into Discarded, so
 * reading, skipping and streaming to a ComponentHandler all check the format identically. Reads
 * reuse the room of records read into before, and each recursive step passes a depth that
 * CheckDepth bounds. Each writer emits what the matching reader consumes and throws where the
 * reader would read back something else.
 */
#include "stream/component_stream.h"

#include <cmath>
#include <cstring>
#include <limits>
#include <stdexcept>
#include <type_traits>
#include <utility>

#include "base/text.h"
#include "stream/stored_format.h"

namespace qr2fr::stream {

namespace {

// The target of a read that keeps nothing. Skipping is reading into it, so
// that each check of the format is written once, without copying anything.
struct Discarded {};

// False only for Discarded, selecting the branches of the templates that store nothing.
template <class Target>
constexpr bool kKeeps = !std::is_same_v<Target, Discarded>;

// Only the three fixed-width types count, so an Int64 is never taken as a collection item order or
// a child position.
bool IsIntegerType(std::uint8_t type) {
  return type == static_cast<std::uint8_t>(ValueType::Int8) ||
         type == static_cast<std::uint8_t>(ValueType::Int16) ||
         type == static_cast<std::uint8_t>(ValueType::Int32);
}

// Each nested list, property list, collection item or child adds one to depth, so input nested
// beyond kMaxNesting fails here and recursion stays bounded.
void CheckDepth(int depth) {
  if (depth > kMaxNesting) throw EReadError("Component stream nested too deeply");
}

std::string_view LongBytes(ByteReader& in) {
  const std::uint32_t length = in.LongWord();
  // Comparing with what remains gives a message naming the string, instead of the general read
  // error View would raise.
  if (length > in.Remaining()) throw EReadError("Stream read error: string longer than the stream");
  return in.View(length);
}

// Where the next item of a list goes: a new element, or nowhere again.
Value& NextItem(Value& list) {
  return list.items.emplace_back();
}
Discarded& NextItem(Discarded& nowhere) {
  return nowhere;
}

template <class Target>
void ReadValueInto(ByteReader& in, int depth, Target& value);

// Properties is a std::vector<Property> kept from the previous component, so
// that its room (and the room of its names) is used again, or Discarded.
template <class Properties>
void ReadPropertiesInto(ByteReader& in, int depth, Properties& properties) {
  // count is how many properties were read; entries left from an earlier read are reused by index,
  // and those past count are dropped by the resize below.
  std::size_t count = 0;
  for (;;) {
    const std::uint8_t length = in.Byte();
    // A zero length byte ends the list, so a property name can never be empty.
    if (length == 0) break;
    const std::string_view name = in.View(length);
    if constexpr (kKeeps<Properties>) {
      // A new Property is added only when the kept list runs short; otherwise the old name string
      // is assigned into and keeps its room.
      if (count == properties.size()) properties.emplace_back();
      Property& property = properties[count++];
      property.name.assign(name);
      ReadValueInto(in, depth + 1, property.value);
    } else {
      ReadValueInto(in, depth + 1, properties);
    }
  }
  if constexpr (kKeeps<Properties>) properties.resize(count);
}

// An optional integer (its order), a list marker, properties.
template <class Item>
void ReadCollectionItem(ByteReader& in, int depth, Item& item) {
  // The optional order has an integer type byte, so it cannot be confused with the list marker
  // that must follow it.
  if (IsIntegerType(in.Peek())) {
    if constexpr (kKeeps<Item>)
      ReadValueInto(in, depth + 1, item.order.emplace());
    else
      ReadValueInto(in, depth + 1, item);
  }
  const std::uint8_t marker = in.Byte();
  if (marker != static_cast<std::uint8_t>(ValueType::List)) {
    throw EReadError("Invalid collection item: expected a list marker at offset " +
                     std::to_string(in.Position() - 1));
  }
  if constexpr (kKeeps<Item>)
    ReadPropertiesInto(in, depth + 1, item.properties);
  else
    ReadPropertiesInto(in, depth + 1, item);
}

// Reads into value, reusing the room it already has; into Discarded, only
// goes over it.
template <class Target>
void ReadValueInto(ByteReader& in, int depth, Target& value) {
  constexpr bool keep = kKeeps<Target>;
  CheckDepth(depth);
  if constexpr (keep) {
    // Emptied, not freed: a value read into again keeps its room.
    value.integer = 0;
    value.real = 0;
    value.bytes.clear();
    value.wide.clear();
    value.items.clear();
    value.names.clear();
    value.collection.clear();
    value.extendedBytes.reset();
  }
  const std::uint8_t typeByte = in.Byte();
  // Utf8String is the highest type, so any larger byte is rejected before the cast to ValueType.
  if (typeByte > static_cast<std::uint8_t>(ValueType::Utf8String)) {
    throw EReadError("Invalid property value type " + std::to_string(typeByte) + " at offset " +
                     std::to_string(in.Position() - 1));
  }
  const auto type = static_cast<ValueType>(typeByte);
  if constexpr (keep) value.type = type;
  switch (type) {
    case ValueType::Null:
    case ValueType::False:
    case ValueType::True:
    case ValueType::Nil:
      break;
    // Items continue until a zero byte, which is the Null type, so a Null can never be a list
    // item; the closing zero is consumed after the loop.
    case ValueType::List:
      while (in.Peek() != 0) ReadValueInto(in, depth + 1, NextItem(value));
      in.Byte();
      break;
    case ValueType::Int8: {
      // The byte is reinterpreted as signed, so 0xFF is stored as -1.
      const auto integer = static_cast<std::int8_t>(in.Byte());
      if constexpr (keep) value.integer = integer;
      break;
    }
    case ValueType::Int16: {
      const std::int16_t integer = in.SmallInt();
      if constexpr (keep) value.integer = integer;
      break;
    }
    case ValueType::Int32: {
      const std::int32_t integer = in.Integer();
      if constexpr (keep) value.integer = integer;
      break;
    }
    case ValueType::Int64:
    case ValueType::Currency: {
      const std::int64_t integer = in.Int64();
      if constexpr (keep) value.integer = integer;
      break;
    }
    case ValueType::Extended: {
      unsigned char raw[10];
      in.ExtendedBytes(raw);
      // Both the decoded double and the ten original bytes are kept, so WriteValue can put back
      // the exact bytes while real still matches them.
      if constexpr (keep) {
        value.real = ExtendedToDouble(raw);
        value.extendedBytes.emplace();
        std::memcpy(value.extendedBytes->data(), raw, sizeof raw);
      }
      break;
    }
    case ValueType::String:
    case ValueType::Ident: {
      const std::string_view bytes = in.View(in.Byte());
      if constexpr (keep) value.bytes.assign(bytes);
      break;
    }
    case ValueType::Binary:
    case ValueType::LString:
    case ValueType::Utf8String: {
      const std::string_view bytes = LongBytes(in);
      if constexpr (keep) value.bytes.assign(bytes);
      break;
    }
    case ValueType::WString: {
      const std::uint32_t count = in.LongWord();
      // Comparing the unit count with half of what remains rejects a count longer than the stream
      // before any room is made for it.
      if (count > in.Remaining() / 2) {
        throw EReadError("Stream read error: wide string longer than the stream");
      }
      const std::string_view data = in.View(std::size_t{count} * 2);
      if constexpr (keep) {
        value.wide.resize(count);
        for (std::size_t i = 0; i < count; ++i) {
          // Each unit is two bytes, low first, so the bytes 0x41 0x00 give u'A'.
          value.wide[i] = static_cast<char16_t>(static_cast<unsigned char>(data[2 * i]) |
                                                (static_cast<unsigned char>(data[2 * i + 1]) << 8));
        }
      }
      break;
    }
    case ValueType::Set:
      // Names are short strings until a zero length byte; since names was cleared above, each is
      // appended anew rather than reused.
      for (;;) {
        const std::uint8_t length = in.Byte();
        if (length == 0) break;
        const std::string_view name = in.View(length);
        if constexpr (keep) value.names.emplace_back(name);
      }
      break;
    case ValueType::Collection:
      // A non-zero byte starts an item, either its integer order or the list marker; depth is
      // passed unchanged and the item adds one for its order and its properties.
      while (in.Peek() != 0) {
        if constexpr (keep)
          ReadCollectionItem(in, depth, value.collection.emplace_back());
        else
          ReadCollectionItem(in, depth, value);
      }
      in.Byte();
      break;
    case ValueType::Single: {
      const float real = in.Single();
      if constexpr (keep) value.real = real;
      break;
    }
    case ValueType::Date: {
      const double real = in.Double();
      if constexpr (keep) value.real = real;
      break;
    }
  }
}

// The prefix, class name and name of a component; properties follow.
template <class Component>
void ReadComponentHeader(ByteReader& in, int depth, Component& component) {
  constexpr bool keep = kKeeps<Component>;
  std::uint8_t flags = 0;
  // The prefix byte is optional; when present only its flag bits are kept, otherwise flags stay 0.
  if (component_prefix::IsPrefix(in.Peek())) flags = in.Byte() & component_prefix::kFlags;
  if constexpr (keep) {
    component.flags = flags;
    // Cleared so that a reused record does not keep the position of an earlier component.
    component.childPosition.reset();
  }
  if (flags & component_prefix::kChildPosition) {
    // The message gives the offset of the offending type byte, which Peek left unread.
    if (!IsIntegerType(in.Peek())) {
      throw EReadError("Invalid child position: expected an integer at offset " +
                       std::to_string(in.Position()));
    }
    // A fresh Value is read here and only its integer is kept in the record.
    if constexpr (keep)
      component.childPosition = ReadValue(in, depth + 1).integer;
    else
      ReadValueInto(in, depth + 1, component);
  }
  const std::string_view className = in.View(in.Byte());
  // An empty class name would be indistinguishable from the end of a child list.
  if (className.empty()) {
    throw EReadError("Invalid stream format: component without a class name at offset " +
                     std::to_string(in.Position() - 1));
  }
  const std::string_view name = in.View(in.Byte());
  if constexpr (keep) {
    component.className.assign(className);
    component.name.assign(name);
  }
}

// Children follow a component's properties until a zero byte.
template <class Fn>
void ForEachChild(ByteReader& in, Fn fn) {
  while (in.Peek() != 0) fn();
  // The zero byte ending the children is consumed here; a stream that ends before it makes Peek
  // throw.
  in.Byte();
}

// A component with its properties and children.
template <class Component>
void ReadComponentInto(ByteReader& in, int depth, Component& component) {
  CheckDepth(depth);
  ReadComponentHeader(in, depth, component);
  if constexpr (kKeeps<Component>) {
    // Properties are read at the component's own depth, their values one level down, and each
    // child at depth + 1.
    ReadPropertiesInto(in, depth, component.properties);
    ForEachChild(in, [&] { ReadComponentInto(in, depth + 1, component.children.emplace_back()); });
  } else {
    ReadPropertiesInto(in, depth, component);
    ForEachChild(in, [&] { ReadComponentInto(in, depth + 1, component); });
  }
}

void SkipComponent(ByteReader& in, int depth) {
  // Discarded has no members; the templates pass this one object down for every value and child
  // being skipped.
  Discarded nothing;
  ReadComponentInto(in, depth, nothing);
}

void ExpectSignature(ByteReader& in) {
  static constexpr std::string_view kSignature = "TPF0";
  const std::size_t at = in.Position();
  // Checking the size first lets a short stream report the signature error at its offset instead
  // of a general read error.
  if (in.Remaining() < kSignature.size() || in.View(kSignature.size()) != kSignature) {
    throw EReadError("Invalid stream format: expected \"TPF0\" at offset " + std::to_string(at));
  }
}

// Calls fn once for each component of a list, after its signature.
template <class Fn>
void ForEachListed(ByteReader& in, Fn fn) {
  for (;;) {
    // Checked before Peek so that a list cut off between components gets its own message.
    if (in.AtEnd()) throw EReadError("Stream read error: component list not terminated");
    if (in.Peek() == 0) {
      in.Byte();
      return;
    }
    ExpectSignature(in);
    fn();
  }
}

// One component with its children; `scratch` is the record reused for all.
void HandleComponent(ByteReader& in, int depth, ComponentRecord& scratch,
                     ComponentHandler& handler) {
  CheckDepth(depth);
  ReadComponentHeader(in, depth, scratch);
  ReadPropertiesInto(in, depth, scratch.properties);
  // The handler sees header and properties before any child is read; children are read into the
  // same scratch, so its contents are overwritten once BeginComponent returns, and
  // scratch.children is never filled.
  const bool descend = handler.BeginComponent(scratch);
  ForEachChild(in, [&] {
    // descend is fixed per component, so false skips all its descendants with no BeginComponent or
    // EndComponent calls for them.
    if (descend)
      HandleComponent(in, depth + 1, scratch, handler);
    else
      SkipComponent(in, depth + 1);
  });
  if (descend) handler.EndComponent();
}

void WriteProperties(ByteWriter& out, const std::vector<Property>& properties) {
  for (const Property& property : properties) {
    // An empty name would be written as a zero length byte and read back as the end of the
    // properties.
    if (property.name.empty()) throw std::invalid_argument("property without a name");
    out.ShortString(property.name);
    WriteValue(out, property.value);
  }
  out.Byte(0);
}

void WriteLongBytes(ByteWriter& out, std::string_view bytes) {
  if (bytes.size() > std::numeric_limits<std::uint32_t>::max()) {
    throw std::length_error("string too long for the component stream");
  }
  out.LongWord(static_cast<std::uint32_t>(bytes.size()));
  out.Bytes(bytes);
}

void WriteInteger(ByteWriter& out, ValueType type, std::int64_t v) {
  // fits tests v against the range of the probe's type; for Int8, 200 fails and -128 passes.
  auto fits = [v](auto probe) {
    using T = decltype(probe);
    return v >= std::numeric_limits<T>::min() && v <= std::numeric_limits<T>::max();
  };
  out.Byte(static_cast<std::uint8_t>(type));
  switch (type) {
    case ValueType::Int8:
      if (!fits(std::int8_t{})) break;
      out.Byte(static_cast<std::uint8_t>(v));
      return;
    case ValueType::Int16:
      if (!fits(std::int16_t{})) break;
      out.Word(static_cast<std::uint16_t>(v));
      return;
    case ValueType::Int32:
      if (!fits(std::int32_t{})) break;
      out.LongWord(static_cast<std::uint32_t>(v));
      return;
    // Int64 takes any value and is written as eight bytes.
    default:
      out.Int64(v);
      return;
  }
  throw std::invalid_argument("integer does not fit its value type");
}

bool SameDouble(double a, double b) {
  // Equal values must also agree in sign, so 0.0 and -0.0 differ, while any NaN matches any other
  // NaN, which plain == would not allow.
  return a == b ? std::signbit(a) == std::signbit(b) : (a != a && b != b);
}

}  // namespace

Value Value::Int(std::int64_t v) {
  Value out;
  out.integer = v;
  // e.g. 100 gives Int8, 300 Int16 and 70000 Int32; only values beyond 32 bits get Int64.
  if (v >= INT8_MIN && v <= INT8_MAX) {
    out.type = ValueType::Int8;
  } else if (v >= INT16_MIN && v <= INT16_MAX) {
    out.type = ValueType::Int16;
  } else if (v >= INT32_MIN && v <= INT32_MAX) {
    out.type = ValueType::Int32;
  } else {
    out.type = ValueType::Int64;
  }
  return out;
}

Value Value::Ext(double v) {
  Value out;
  out.type = ValueType::Extended;
  out.real = v;
  return out;
}

Value Value::Str(std::string v) {
  Value out;
  // 255 bytes still fit the one-byte length of String; 256 need LString with its 32-bit length.
  out.type = v.size() <= 255 ? ValueType::String : ValueType::LString;
  out.bytes = std::move(v);
  return out;
}

Value Value::Identifier(std::string v) {
  Value out;
  out.type = ValueType::Ident;
  out.bytes = std::move(v);
  return out;
}

Value Value::Bool(bool v) {
  Value out;
  out.type = v ? ValueType::True : ValueType::False;
  return out;
}

Value Value::Bin(std::string v) {
  Value out;
  out.type = ValueType::Binary;
  out.bytes = std::move(v);
  return out;
}

Value Value::LongStr(std::string v) {
  Value out;
  out.type = ValueType::LString;
  out.bytes = std::move(v);
  return out;
}

Value Value::ListOf(std::vector<Value> v) {
  Value out;
  out.type = ValueType::List;
  out.items = std::move(v);
  return out;
}

Value Value::SetOf(std::vector<std::string> v) {
  Value out;
  out.type = ValueType::Set;
  out.names = std::move(v);
  return out;
}

bool Value::IsInteger() const {
  return type == ValueType::Int8 || type == ValueType::Int16 || type == ValueType::Int32 ||
         type == ValueType::Int64;
}

bool Value::IsString() const {
  return type == ValueType::String || type == ValueType::LString || type == ValueType::Utf8String ||
         type == ValueType::WString;
}

Value ReadValue(ByteReader& in, int depth) {
  Value value;
  ReadValueInto(in, depth, value);
  return value;
}

ComponentRecord ReadComponent(ByteReader& in, int depth) {
  ComponentRecord component;
  ReadComponentInto(in, depth, component);
  return component;
}

std::vector<ComponentRecord> ReadComponentList(ByteReader& in) {
  std::vector<ComponentRecord> components;
  ForEachListed(in, [&] { components.push_back(ReadComponent(in)); });
  return components;
}

void ReadComponentList(ByteReader& in, ComponentHandler& handler) {
  // One scratch record serves the whole list, so name and property strings keep their room from
  // one component to the next.
  ComponentRecord scratch;
  ForEachListed(in, [&] { HandleComponent(in, 0, scratch, handler); });
}

void SkipComponentList(ByteReader& in) {
  ForEachListed(in, [&] { SkipComponent(in, 0); });
}

const Property* FindProperty(const std::vector<Property>& properties, std::string_view name) {
  for (const Property& property : properties) {
    // A linear scan returning the first match, so later properties with the same name are never
    // found.
    if (SameTextAscii(property.name, name)) return &property;
  }
  return nullptr;
}

void WriteValue(ByteWriter& out, const Value& value) {
  // Integer types go to WriteInteger, which writes their type byte itself and checks the range, so
  // they never reach the second switch.
  switch (value.type) {
    case ValueType::Int8:
    case ValueType::Int16:
    case ValueType::Int32:
    case ValueType::Int64:
      WriteInteger(out, value.type, value.integer);
      return;
    default:
      break;
  }
  out.Byte(static_cast<std::uint8_t>(value.type));
  switch (value.type) {
    case ValueType::Null:
    case ValueType::False:
    case ValueType::True:
    case ValueType::Nil:
    case ValueType::Int8:
    case ValueType::Int16:
    case ValueType::Int32:
    case ValueType::Int64:
      break;
    case ValueType::List:
      for (const Value& item : value.items) {
        // A Null item would be written as a zero byte and read back as the end of the list.
        if (item.type == ValueType::Null) throw std::invalid_argument("end marker inside a list");
        WriteValue(out, item);
      }
      out.Byte(0);
      break;
    case ValueType::Extended: {
      unsigned char raw[10];
      if (value.extendedBytes) std::memcpy(raw, value.extendedBytes->data(), sizeof raw);
      // The stored bytes are written only while SameDouble finds they decode to real; when real
      // was changed or no bytes are stored, real is converted instead.
      if (value.extendedBytes && SameDouble(ExtendedToDouble(raw), value.real)) {
        out.ExtendedBytes(raw);
      } else {
        out.Extended(value.real);
      }
      break;
    }
    case ValueType::String:
    case ValueType::Ident:
      out.ShortString(value.bytes);
      break;
    case ValueType::Binary:
    case ValueType::LString:
    case ValueType::Utf8String:
      WriteLongBytes(out, value.bytes);
      break;
    case ValueType::WString:
      if (value.wide.size() > std::numeric_limits<std::uint32_t>::max()) {
        throw std::length_error("wide string too long for the component stream");
      }
      out.LongWord(static_cast<std::uint32_t>(value.wide.size()));
      for (const char16_t unit : value.wide) out.Word(static_cast<std::uint16_t>(unit));
      break;
    case ValueType::Set:
      for (const std::string& name : value.names) {
        if (name.empty()) throw std::invalid_argument("empty name in a set");
        out.ShortString(name);
      }
      out.Byte(0);
      break;
    case ValueType::Collection:
      for (const CollectionItem& item : value.collection) {
        if (item.order) {
          // The reader accepts an order only when its type byte passes IsIntegerType, so any other
          // type is refused here.
          if (!IsIntegerType(static_cast<std::uint8_t>(item.order->type))) {
            throw std::invalid_argument("collection item order is not an integer");
          }
          WriteValue(out, *item.order);
        }
        out.Byte(static_cast<std::uint8_t>(ValueType::List));
        WriteProperties(out, item.properties);
      }
      out.Byte(0);
      break;
    case ValueType::Single:
      // Narrowed to float, so a real beyond float precision is rounded when written.
      out.Single(static_cast<float>(value.real));
      break;
    case ValueType::Currency:
      out.Int64(value.integer);
      break;
    case ValueType::Date:
      out.Double(value.real);
      break;
  }
}

void WriteComponent(ByteWriter& out, const ComponentRecord& component) {
  // An empty class name would read back as the end of a list, a longer one as
  // a prefix byte.
  if (component.className.empty() || component.className.size() >= component_prefix::kMark) {
    throw std::invalid_argument("class name empty or too long to be stored");
  }
  // Only the bits in kFlags are stored, and with none set no prefix byte is written.
  const std::uint8_t flags = component.flags & component_prefix::kFlags;
  if (flags != 0) {
    out.Byte(component_prefix::kMark | flags);
    if (flags & component_prefix::kChildPosition) {
      const std::int64_t position = component.childPosition.value_or(0);
      if (position < INT32_MIN || position > INT32_MAX) {
        throw std::invalid_argument("child position out of range");
      }
      // Within 32-bit range Value::Int picks Int8, Int16 or Int32, all of which pass the reader's
      // IsIntegerType check, while Int64 would not.
      WriteValue(out, Value::Int(position));
    }
  }
  out.ShortString(component.className);
  out.ShortString(component.name);
  WriteProperties(out, component.properties);
  // Each child ends with its own zero byte, and the zero after them ends this component's child
  // list.
  for (const ComponentRecord& child : component.children) WriteComponent(out, child);
  out.Byte(0);
}

void WriteComponentList(ByteWriter& out, const std::vector<ComponentRecord>& components) {
  for (const ComponentRecord& component : components) {
    // Each component carries its own signature, and the zero byte after the loop ends the list, as
    // ForEachListed expects.
    out.Bytes("TPF0");
    WriteComponent(out, component);
  }
  out.Byte(0);
}

}  // namespace qr2fr::stream

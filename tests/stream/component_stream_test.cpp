/*
 * Tests the tagged value encoding and the component records built on it, read both as a tree and
 * as a stream of callbacks. Small helpers write one Value to bytes and read one back, insisting
 * the reader stops exactly at the end. A table sends every value type through write, read and
 * rewrite. Further tests cover the constructors' type choice, kept extended bytes, rejection of
 * unknown types, absurd lengths and deep nesting, the component list layout and truncation. A
 * Collector handler rebuilds the tree from BeginComponent and EndComponent calls, so that
 * streaming and skipping can be checked against the tree reader on the same inputs.
 */
#include "stream/component_stream.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <optional>
#include <string>

#include "test_bytes.h"

namespace qr2fr::stream {
namespace {

using testing::Hex;

// Serialises one value into a fresh writer and returns the bytes, so tests compare whole
// encodings.
std::string Written(const Value& value) {
  ByteWriter out;
  WriteValue(out, value);
  return out.Take();
}

// Leftover bytes would mean the reader took a shorter encoding than was written; this is reported
// as a non-fatal failure with the count.
Value Read(const std::string& data) {
  ByteReader in(data);
  Value value = ReadValue(in);
  EXPECT_TRUE(in.AtEnd()) << "left " << in.Remaining() << " bytes";
  return value;
}

// Builds a value with only its type set, for types whose payload a test fills in itself.
Value Of(ValueType type) {
  Value v;
  v.type = type;
  return v;
}

// make builds the value anew on each call so its type can be compared after reading, and check
// inspects the payload that was read.
struct ValueCase {
  const char* name;
  std::function<Value()> make;
  const char* bytes;
  std::function<void(const Value&)> check;
};

class ValueRoundTrip : public ::testing::TestWithParam<ValueCase> {};

// The test takes three steps. The made value must write the expected bytes, reading them back must
// give the same type and payload, and writing what was read must reproduce the bytes, so no field
// is dropped on the way through.
TEST_P(ValueRoundTrip, WritesReadsAndWritesTheSameBytes) {
  const ValueCase& c = GetParam();
  const std::string expected = Hex(c.bytes);
  EXPECT_EQ(Written(c.make()), expected);
  const Value read = Read(expected);
  EXPECT_EQ(read.type, c.make().type);
  c.check(read);
  EXPECT_EQ(Written(read), expected);
}

// Each value is a type byte, then its payload little-endian. List is 01, its items, then 00. -129
// needs two bytes, 7F FF, and 15395562 is 0x00EAEAEA. Binary and the long strings carry a 4-byte
// length, and WString counts 16-bit units. Set names end with 00. Collection items are an optional
// order value, a 01 marker, then properties ended by 00, and a final 00 closes the collection.
INSTANTIATE_TEST_SUITE_P(
    AllTypes, ValueRoundTrip,
    ::testing::Values(
        ValueCase{"Null", [] { return Of(ValueType::Null); }, "00", [](const Value&) {}},
        ValueCase{"List",
                  [] {
                    return Value::ListOf({Value::Int(1), Value::Str("a"), Value::Bool(true)});
                  },
                  "01 02 01 06 01 'a' 09 00",
                  [](const Value& v) {
                    ASSERT_EQ(v.items.size(), 3u);
                    EXPECT_EQ(v.items[0].integer, 1);
                    EXPECT_EQ(v.items[1].bytes, "a");
                    EXPECT_EQ(v.items[2].type, ValueType::True);
                  }},
        ValueCase{"EmptyList", [] { return Value::ListOf({}); }, "01 00",
                  [](const Value& v) { EXPECT_TRUE(v.items.empty()); }},
        ValueCase{"Int8", [] { return Value::Int(-128); }, "02 80",
                  [](const Value& v) { EXPECT_EQ(v.integer, -128); }},
        ValueCase{"Int16", [] { return Value::Int(-129); }, "03 7F FF",
                  [](const Value& v) { EXPECT_EQ(v.integer, -129); }},
        ValueCase{"Int16Top", [] { return Value::Int(32767); }, "03 FF 7F",
                  [](const Value& v) { EXPECT_EQ(v.integer, 32767); }},
        ValueCase{"Int32", [] { return Value::Int(15395562); }, "04 EA EA EA 00",
                  [](const Value& v) { EXPECT_EQ(v.integer, 15395562); }},
        ValueCase{"Int32Negative", [] { return Value::Int(-2147483648LL); }, "04 00 00 00 80",
                  [](const Value& v) { EXPECT_EQ(v.integer, -2147483648LL); }},
        ValueCase{"Int64", [] { return Value::Int(0x100000000LL); }, "13 00 00 00 00 01 00 00 00",
                  [](const Value& v) { EXPECT_EQ(v.integer, 0x100000000LL); }},
        ValueCase{"Extended", [] { return Value::Ext(1.0); }, "05 00 00 00 00 00 00 00 80 FF 3F",
                  [](const Value& v) { EXPECT_EQ(v.real, 1.0); }},
        ValueCase{"String", [] { return Value::Str("Caption"); }, "06 07 'Caption'",
                  [](const Value& v) { EXPECT_EQ(v.bytes, "Caption"); }},
        ValueCase{"Ident", [] { return Value::Identifier("clBlack"); }, "07 07 'clBlack'",
                  [](const Value& v) { EXPECT_EQ(v.bytes, "clBlack"); }},
        ValueCase{"False", [] { return Value::Bool(false); }, "08", [](const Value&) {}},
        ValueCase{"True", [] { return Value::Bool(true); }, "09", [](const Value&) {}},
        ValueCase{"Binary", [] { return Value::Bin(std::string("\0\1\2", 3)); },
                  "0A 03 00 00 00 00 01 02",
                  [](const Value& v) { EXPECT_EQ(v.bytes, std::string("\0\1\2", 3)); }},
        ValueCase{"Set",
                  [] {
                    return Value::SetOf({"fsBold", "fsItalic"});
                  },
                  "0B 06 'fsBold' 08 'fsItalic' 00",
                  [](const Value& v) {
                    EXPECT_EQ(v.names, (std::vector<std::string>{"fsBold", "fsItalic"}));
                  }},
        ValueCase{"EmptySet", [] { return Value::SetOf({}); }, "0B 00",
                  [](const Value& v) { EXPECT_TRUE(v.names.empty()); }},
        ValueCase{"LString", [] { return Value::LongStr("xy"); }, "0C 02 00 00 00 'xy'",
                  [](const Value& v) { EXPECT_EQ(v.bytes, "xy"); }},
        ValueCase{"Nil", [] { return Of(ValueType::Nil); }, "0D", [](const Value&) {}},
        ValueCase{"Collection",
                  [] {
                    Value v = Of(ValueType::Collection);
                    v.collection.push_back({std::nullopt, {{"Width", Value::Int(64)}}});
                    v.collection.push_back({Value::Int(3), {}});
                    return v;
                  },
                  "0E 01 05 'Width' 02 40 00 02 03 01 00 00",
                  [](const Value& v) {
                    ASSERT_EQ(v.collection.size(), 2u);
                    EXPECT_FALSE(v.collection[0].order.has_value());
                    ASSERT_EQ(v.collection[0].properties.size(), 1u);
                    EXPECT_EQ(v.collection[0].properties[0].name, "Width");
                    EXPECT_EQ(v.collection[0].properties[0].value.integer, 64);
                    ASSERT_TRUE(v.collection[1].order.has_value());
                    EXPECT_EQ(v.collection[1].order->integer, 3);
                    EXPECT_TRUE(v.collection[1].properties.empty());
                  }},
        ValueCase{"Single",
                  [] {
                    Value v = Of(ValueType::Single);
                    v.real = -2.5;
                    return v;
                  },
                  "0F 00 00 20 C0", [](const Value& v) { EXPECT_EQ(v.real, -2.5); }},
        ValueCase{"Currency",
                  [] {
                    Value v = Of(ValueType::Currency);
                    v.integer = 12345;  // 1.2345
                    return v;
                  },
                  "10 39 30 00 00 00 00 00 00",
                  [](const Value& v) { EXPECT_EQ(v.integer, 12345); }},
        ValueCase{"Date",
                  [] {
                    Value v = Of(ValueType::Date);
                    v.real = 1.5;
                    return v;
                  },
                  "11 00 00 00 00 00 00 F8 3F", [](const Value& v) { EXPECT_EQ(v.real, 1.5); }},
        ValueCase{"WString",
                  [] {
                    Value v = Of(ValueType::WString);
                    v.wide = u"\u0160a";
                    return v;
                  },
                  "12 02 00 00 00 60 01 61 00",
                  [](const Value& v) { EXPECT_EQ(v.wide, u"\u0160a"); }},
        ValueCase{"Utf8String",
                  [] {
                    Value v = Of(ValueType::Utf8String);
                    v.bytes = "\xC5\xA0";
                    return v;
                  },
                  "14 02 00 00 00 C5 A0", [](const Value& v) { EXPECT_EQ(v.bytes, "\xC5\xA0"); }}),
    [](const ::testing::TestParamInfo<ValueCase>& info) { return info.param.name; });

// Str picks String up to 255 bytes, the most a one-byte length holds, and LString above that;
// reading the long form back yields all 256 bytes.
TEST(Value, StrChoosesTheLongFormOver255Bytes) {
  EXPECT_EQ(Value::Str(std::string(255, 'x')).type, ValueType::String);
  const Value longer = Value::Str(std::string(256, 'x'));
  EXPECT_EQ(longer.type, ValueType::LString);
  EXPECT_EQ(Read(Written(longer)).bytes, std::string(256, 'x'));
}

// Int picks the narrowest signed width: 127 fits Int8 but 128 does not, -32769 is just below
// Int16's range, and 2^31 is just above Int32's.
TEST(Value, IntChoosesTheSmallestType) {
  EXPECT_EQ(Value::Int(127).type, ValueType::Int8);
  EXPECT_EQ(Value::Int(128).type, ValueType::Int16);
  EXPECT_EQ(Value::Int(-32769).type, ValueType::Int32);
  EXPECT_EQ(Value::Int(2147483648LL).type, ValueType::Int64);
  EXPECT_TRUE(Value::Int(0).IsInteger());
  EXPECT_FALSE(Value::Identifier("x").IsString());
  EXPECT_TRUE(Value::LongStr("x").IsString());
}

TEST(Value, KeepsExtendedPrecisionBeyondADouble) {
  // 2645.833... with all 64 mantissa bits, as the platform writes it.
  const std::string data = Hex("05 55 55 55 55 55 55 5D A5 0A 40");
  Value value = Read(data);
  // The stored mantissa has low bits that a double cannot hold, so the value is the nearest
  // double. Writing back the unedited value still gives the original bytes, so the 10 bytes are
  // kept alongside it.
  EXPECT_DOUBLE_EQ(value.real, 2645.8333333333335);
  EXPECT_EQ(Written(value), data);
  value.real = 2.0;  // an edited value wins over the stored bytes
  EXPECT_EQ(Written(value), Hex("05 00 00 00 00 00 00 00 80 00 40"));
}

// Each value here would write bytes that read back as something else. The cases are 300 squeezed
// into one byte, an empty set name that reads as the set's terminating 00, a Null item that reads
// as the end of the list, and an identifier longer than a one-byte length allows.
TEST(Value, WriterRefusesWhatCannotBeReadBack) {
  Value narrow = Value::Int(300);
  narrow.type = ValueType::Int8;
  EXPECT_THROW(Written(narrow), std::invalid_argument);
  EXPECT_THROW(Written(Value::SetOf({"a", ""})), std::invalid_argument);
  EXPECT_THROW(Written(Value::ListOf({Of(ValueType::Null)})), std::invalid_argument);
  EXPECT_THROW(Written(Value::Identifier(std::string(256, 'x'))), std::length_error);
}

TEST(ReadValue, RejectsUnknownTypesNamingTheByte) {
  // The list opens and holds Int8 5, then meets type byte 0x15, 21 decimal, which is no value
  // type; the message must give that number.
  const std::string data = Hex("01 02 05 15");
  ByteReader in(data);
  try {
    ReadValue(in);
    FAIL() << "no error";
  } catch (const EReadError& e) {
    EXPECT_NE(std::string(e.what()).find("21"), std::string::npos) << e.what();
  }
}

TEST(ReadValue, RejectsACollectionItemWithoutItsListMarker) {
  // 02 01 is an order value Int8 1, but the byte after it is 00 instead of the 01 marker that
  // every item needs.
  const std::string data = Hex("0E 02 01 00 00");
  ByteReader in(data);
  EXPECT_THROW(ReadValue(in), EReadError);
}

TEST(ReadValue, RejectsAbsurdLengthsWithoutAllocating) {
  // Each length exceeds what remains: 0xFFFFFFFF bytes, 0x7FFFFFFF with three bytes present,
  // 0xFFFFFFFF wide units, and finally 3 wide units, which need 6 bytes where only 5 follow.
  for (const char* bytes : {"0A FF FF FF FF 00", "0C FF FF FF FF", "14 FF FF FF 7F 'abc'",
                            "12 FF FF FF FF 00 00", "12 03 00 00 00 00 00 00 00 00"}) {
    const std::string data = Hex(bytes);
    ByteReader in(data);
    EXPECT_THROW(ReadValue(in), EReadError) << bytes;
  }
}

TEST(ReadValue, LimitsNesting) {
  // The input is 100000 nested list openers with as many closers; the depth limit must trip before
  // recursion could run that deep.
  const std::string deep = std::string(100000, '\x01') + std::string(100000, '\0');
  ByteReader in(deep);
  EXPECT_THROW(ReadValue(in), EReadError);

  const std::string fits = std::string(kMaxNesting, '\x01') + std::string(kMaxNesting, '\0');
  ByteReader ok(fits);
  EXPECT_NO_THROW(ReadValue(ok));

  // Collections nest through their item properties.
  std::string collections;
  // Each repeat opens a collection, an item marker and a property 'p' whose value is the next
  // collection, so depth grows without any list.
  for (int i = 0; i < 1000; ++i) collections += Hex("0E 01 01 'p'");
  ByteReader nested(collections);
  EXPECT_THROW(ReadValue(nested), EReadError);
}

// Builds a label whose properties use a list of extended values, a string and a set.
ComponentRecord Label(const std::string& name, const std::string& caption) {
  ComponentRecord label;
  label.className = "TQRLabel";
  label.name = name;
  label.properties = {
      {"Size.Values", Value::ListOf({Value::Ext(44.979166666666670), Value::Ext(100),
                                     Value::Ext(20), Value::Ext(1000)})},
      {"Caption", Value::Str(caption)},
      {"Font.Style", Value::SetOf({"fsBold"})},
  };
  return label;
}

// The band has integer, boolean and identifier properties, a collection whose first item has an
// order and whose second has none, and two child labels, the second with flags 0x03 and child
// position 5.
ComponentRecord Band() {
  ComponentRecord band;
  band.className = "TQRBand";
  band.name = "DetailBand1";
  band.properties = {{"Height", Value::Int(40)},
                     {"Frame.DrawTop", Value::Bool(true)},
                     {"BandType", Value::Identifier("rbDetail")}};
  Value columns;
  columns.type = ValueType::Collection;
  columns.collection.push_back({Value::Int(0), {{"Width", Value::Int(120)}}});
  columns.collection.push_back({std::nullopt, {{"Title", Value::Str("Amount")}}});
  band.properties.push_back({"Columns", std::move(columns)});
  band.children.push_back(Label("QRLabel1", "Name"));
  ComponentRecord inherited = Label("QRLabel2", "Total");
  inherited.flags = 0x03;
  inherited.childPosition = 5;
  band.children.push_back(std::move(inherited));
  return band;
}

std::string SampleList() {
  ComponentRecord title = Label("Title", "Report");
  ByteWriter out;
  WriteComponentList(out, {Band(), title});
  return out.Take();
}

TEST(ComponentList, RoundTripsAHandMadeBandWithChildrenAndACollection) {
  const std::string data = SampleList();
  ByteReader in(data);
  const std::vector<ComponentRecord> list = ReadComponentList(in);
  EXPECT_TRUE(in.AtEnd());
  ASSERT_EQ(list.size(), 2u);

  const ComponentRecord& band = list[0];
  EXPECT_EQ(band.className, "TQRBand");
  EXPECT_EQ(band.name, "DetailBand1");
  EXPECT_EQ(band.flags, 0);
  ASSERT_EQ(band.properties.size(), 4u);
  EXPECT_EQ(band.properties[2].value.bytes, "rbDetail");
  // The lookup is given 'columns' in lower case and still finds 'Columns', so names match
  // regardless of case.
  const Property* columns = FindProperty(band.properties, "columns");
  ASSERT_NE(columns, nullptr);
  ASSERT_EQ(columns->value.collection.size(), 2u);
  EXPECT_EQ(columns->value.collection[0].order->integer, 0);
  EXPECT_EQ(columns->value.collection[1].properties[0].value.bytes, "Amount");
  EXPECT_EQ(FindProperty(band.properties, "Missing"), nullptr);

  ASSERT_EQ(band.children.size(), 2u);
  EXPECT_EQ(band.children[0].name, "QRLabel1");
  // A child written without flags reads back with no child position at all.
  EXPECT_FALSE(band.children[0].childPosition.has_value());
  EXPECT_EQ(band.children[1].flags, 0x03);
  EXPECT_EQ(band.children[1].childPosition, 5);
  const Property* size = FindProperty(band.children[1].properties, "Size.Values");
  ASSERT_NE(size, nullptr);
  ASSERT_EQ(size->value.items.size(), 4u);
  EXPECT_EQ(size->value.items[3].real, 1000.0);
  EXPECT_EQ(list[1].name, "Title");

  ByteWriter again;
  WriteComponentList(again, list);
  EXPECT_EQ(again.Data(), data);
}

TEST(ComponentList, HasTheExpectedLayout) {
  ComponentRecord component;
  component.className = "TQRShape";
  component.name = "S";
  component.properties = {{"Left", Value::Int(8)}};
  ComponentRecord positioned = component;
  positioned.flags = 0x02;
  positioned.childPosition = 2;
  component.children.push_back(positioned);
  ByteWriter out;
  WriteComponentList(out, {component});
  // The list opens with 'TPF0', then gives the class and name as short strings, then properties as
  // name and value ended by 00. The positioned child has no signature; it starts with F2, prefix
  // 0xF0 with flags 0x02, then position Int8 2 before its class. 00 ends its children, 00 the
  // parent's, and 00 the list.
  EXPECT_EQ(out.Data(), Hex("'TPF0' 08 'TQRShape' 01 'S' 04 'Left' 02 08 00"
                            "F2 02 02 08 'TQRShape' 01 'S' 04 'Left' 02 08 00 00"
                            "00 00"));
}

// Every proper prefix, the empty one included, must throw EReadError instead of returning a
// partial list.
TEST(ComponentList, FailsCleanlyWhenTruncatedAnywhere) {
  const std::string data = SampleList();
  for (std::size_t length = 0; length < data.size(); ++length) {
    ByteReader in(std::string_view(data).substr(0, length));
    EXPECT_THROW(ReadComponentList(in), EReadError) << "cut at " << length;
  }
}

TEST(ComponentList, RequiresTheSignatureBeforeEachComponent) {
  // 'TPF1' differs from the signature in its last byte, and 'TP' is too short to hold one.
  const std::string data = Hex("'TPF1' 08 'TQRShape' 00 00 00 00");
  ByteReader in(data);
  EXPECT_THROW(ReadComponentList(in), EReadError);
  const std::string shortSignature = Hex("'TP'");
  ByteReader cut(shortSignature);
  EXPECT_THROW(ReadComponentList(cut), EReadError);
}

TEST(ComponentList, EmptyListIsASingleZeroByte) {
  // The leading 00 ends an empty list, and the FF after it stays unread.
  const std::string data = Hex("00 FF");
  ByteReader in(data);
  EXPECT_TRUE(ReadComponentList(in).empty());
  EXPECT_EQ(in.Position(), 1u);
}

TEST(ReadComponent, RejectsAChildPositionThatIsNoInteger) {
  // F2 announces flags 0x02 and a child position, but the value that follows is String 'x' instead
  // of an integer.
  const std::string data = Hex("F2 06 01 'x' 01 'A' 00 00 00");
  ByteReader in(data);
  EXPECT_THROW(ReadComponent(in), EReadError);
}

TEST(ReadComponent, LimitsNesting) {
  std::string deep;
  // Each repeat is class 'A' with an empty name and no properties, so the next repeat reads as its
  // first child, nesting 10000 deep.
  for (int i = 0; i < 10000; ++i) deep += Hex("01 'A' 00 00");
  ByteReader in(deep);
  EXPECT_THROW(ReadComponent(in), EReadError);
}

TEST(WriteComponent, RefusesClassNamesThatWouldReadBackDifferently) {
  // Empty reads as the end of a child list, 240 bytes and more as a prefix byte.
  for (const std::size_t length : {std::size_t{0}, std::size_t{0xF0}}) {
    ComponentRecord component;
    component.className = std::string(length, 'T');
    ByteWriter out;
    EXPECT_THROW(WriteComponent(out, component), std::invalid_argument) << length;
  }
}

TEST(ReadComponent, RejectsAnEmptyClassName) {
  // After component 'A', its child list begins with F0, a prefix with no flags, followed by a
  // zero-length class name.
  const std::string data = Hex("'TPF0' 01 'A' 00 00 F0 00 00 00 00 00 00");
  ByteReader in(data);
  EXPECT_THROW(ReadComponentList(in), EReadError);
}

// Inputs the fuzzer once found misread; each must fail cleanly.
TEST(ComponentList, RegressionInputsFailCleanly) {
  // Only .bin files are taken. At least one must be present so that an empty or moved directory
  // cannot pass silently.
  const std::filesystem::path dir = std::filesystem::path(QR2FR_SOURCE_DIR) / "tests/stream/data";
  int seen = 0;
  for (const auto& entry : std::filesystem::directory_iterator(dir)) {
    if (entry.path().extension() != ".bin") continue;
    std::ifstream file(entry.path(), std::ios::binary);
    const std::string data{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
    ByteReader in(data);
    EXPECT_THROW(ReadComponentList(in), EReadError) << entry.path();
    ++seen;
  }
  EXPECT_GT(seen, 0);
}

// Writes down what a streaming read hands over, in the tree's shape.
class Collector final : public ComponentHandler {
 public:
  // skipChildrenOf names the one component whose children are declined; empty by default.
  explicit Collector(std::string skipChildrenOf = {}) : skip_(std::move(skipChildrenOf)) {}
  // Stores a childless copy under the innermost open component, or at the top when none is open.
  // Only components whose children are wanted are pushed, so EndComponent is expected only for
  // those. Pointers on the stack stay valid because a vector grows only while none of its elements
  // is open.
  bool BeginComponent(const ComponentRecord& component) override {
    ComponentRecord copy = component;
    copy.children.clear();
    auto& siblings = open_.empty() ? top : open_.back()->children;
    siblings.push_back(std::move(copy));
    if (component.name == skip_) return false;
    open_.push_back(&siblings.back());
    return true;
  }
  void EndComponent() override { open_.pop_back(); }

  std::vector<ComponentRecord> top;

 private:
  std::string skip_;
  // The chain of open components from the top, each pointing into its parent's children or into
  // top.
  std::vector<ComponentRecord*> open_;
};

TEST(ComponentListStreaming, HandsOverWhatTheTreeHolds) {
  const std::string data = SampleList();
  ByteReader tree(data);
  const std::vector<ComponentRecord> expected = ReadComponentList(tree);
  ByteReader streamed(data);
  Collector collector;
  ReadComponentList(streamed, collector);
  // Streaming must stop at the same byte as the tree reader, and both trees are then compared
  // through their written bytes.
  EXPECT_EQ(streamed.Position(), tree.Position());
  ByteWriter a, b;
  WriteComponentList(a, expected);
  WriteComponentList(b, collector.top);
  EXPECT_EQ(a.Data(), b.Data());
}

TEST(ComponentListStreaming, SkipsTheChildrenItIsToldTo) {
  const std::string data = SampleList();
  ByteReader in(data);
  // Declining DetailBand1's children must still read past them, so the input is consumed to the
  // end and Title is still reported.
  Collector collector("DetailBand1");
  ReadComponentList(in, collector);
  EXPECT_TRUE(in.AtEnd());
  ASSERT_EQ(collector.top.size(), 2u);
  EXPECT_TRUE(collector.top[0].children.empty());
  EXPECT_EQ(collector.top[1].name, "Title");
}

// Streaming and skipping fail on exactly the inputs the tree reader refuses,
// and otherwise stop where it stops.
TEST(ComponentListStreaming, FailsWhereTheTreeReaderFails) {
  // The inputs mix well-formed and broken lists, deep component and value nesting, every prefix of
  // the sample and every data file. Only agreement with the tree reader is checked, so no input
  // needs a stated outcome.
  std::vector<std::string> inputs = {
      SampleList(),
      Hex("00 FF"),
      Hex("'TPF1' 08 'TQRShape' 00 00 00 00"),
      Hex("'TP'"),
      Hex("'TPF0' F2 06 01 'x' 01 'A' 00 00 00 00"),
      Hex("'TPF0' F2 02 05 01 'A' 00 00 00 00"),
      Hex("'TPF0' 01 'A' 00 00 F0 00 00 00 00 00 00"),
      Hex("'TPF0' 01 'A' 00 01 'p' 15 00 00 00"),
      Hex("'TPF0' 01 'A' 00 01 'p' 0C FF FF FF 7F 00 00 00"),
      Hex("'TPF0' 01 'A' 00 01 'p' 12 FF FF FF 7F 00 00 00"),
      Hex("'TPF0' 01 'A' 00 01 'p' 0E 01 05 00 00 00"),
      Hex("'TPF0' 01 'A' 00 01 'p' 0E 02 03 01 00 00 00 00 00"),
      Hex("'TPF0' 01 'A' 00 01 'p' 0B 01 'a' 00 01 'q' 11 00 00 00 00 00 00 00 00 00 00 00"),
  };
  // The deep inputs are 100 nested components and, below, 100 list openers with no closers.
  std::string deep = "TPF0";
  for (int i = 0; i < 100; ++i) deep += Hex("01 'A' 00 00");
  inputs.push_back(deep);
  std::string deepValue = Hex("'TPF0' 01 'A' 00 01 'p'") + std::string(100, '\x01');
  inputs.push_back(deepValue);
  const std::string sample = SampleList();
  for (std::size_t length = 0; length < sample.size(); ++length)
    inputs.push_back(sample.substr(0, length));
  const std::filesystem::path dir = std::filesystem::path(QR2FR_SOURCE_DIR) / "tests/stream/data";
  for (const auto& entry : std::filesystem::directory_iterator(dir)) {
    std::ifstream file(entry.path(), std::ios::binary);
    inputs.emplace_back(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
  }

  // Reduces one reader to its outcome: the stop position on success, nullopt on EReadError. Any
  // other exception escapes and fails the test.
  auto outcome = [](const std::string& data, auto read) -> std::optional<std::size_t> {
    ByteReader in(data);
    try {
      read(in);
      return in.Position();
    } catch (const EReadError&) {
      return std::nullopt;
    }
  };
  for (std::size_t i = 0; i < inputs.size(); ++i) {
    const auto tree = outcome(inputs[i], [](ByteReader& in) { ReadComponentList(in); });
    const auto skip = outcome(inputs[i], [](ByteReader& in) { SkipComponentList(in); });
    const auto streamed = outcome(inputs[i], [](ByteReader& in) {
      Collector collector;
      ReadComponentList(in, collector);
    });
    // Skipping and streaming must throw exactly where the tree reader throws and otherwise stop at
    // the same position.
    EXPECT_EQ(skip, tree) << "input " << i;
    EXPECT_EQ(streamed, tree) << "input " << i;
  }
}

}  // namespace
}  // namespace qr2fr::stream

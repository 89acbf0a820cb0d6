/*
 * Reads and appends memo texts in a file of fixed-size blocks, each memo starting on a block
 * boundary. Judging by Append, the header keeps the next free block number in its first four
 * bytes; Open reads the block size from bytes 20 and 21. Read and Append both use that size.
 */
#include "eventlog/memo_file.h"

#include <algorithm>

#include "eventlog/dbase_format.h"

namespace qr2fr::dbase {
namespace {

// Little-endian: bytes 01 02 00 00 give 513.
std::uint32_t Little32(std::string_view bytes, std::size_t at) {
  std::uint32_t v = 0;
  for (int i = 3; i >= 0; --i) v = (v << 8) | static_cast<unsigned char>(bytes[at + i]);
  return v;
}

// Far beyond any text a log entry holds; a larger claim is damage.
constexpr std::uint64_t kLargestMemo = 64u << 20;

[[noreturn]] void Bad(const std::filesystem::path& path, const std::string& why) {
  throw EDbfError("The memo file " + path.string() + " is " + why);
}

}  // namespace

MemoFile MemoFile::Create(const std::filesystem::path& path, Sharing sharing) {
  return {TableFile::Replace(path, MemoFileHeader(1, kMemoBlockSize), sharing), kMemoBlockSize};
}

MemoFile MemoFile::Open(const std::filesystem::path& path, Sharing sharing) {
  TableFile file = TableFile::Open(path, sharing);
  if (file.Size() < 22) Bad(path, "not a dBase memo file");
  const std::string head = file.ReadAt(0, 22);
  // Bytes 00 02 at offsets 20 and 21 give a block size of 512.
  const int blockSize = static_cast<unsigned char>(head[20]) | static_cast<unsigned char>(head[21])
                                                                   << 8;
  if (blockSize < 16) Bad(path, "not a dBase memo file (bad block size)");
  return {std::move(file), blockSize};
}

std::string MemoFile::Read(std::uint32_t block) const {
  const std::uint64_t size = file_.Size();
  const std::uint64_t start = std::uint64_t{block} * blockSize_;
  // Block 0 holds the header, so it never starts a memo. With 512-byte blocks, block 3 starts at
  // offset 1536 and needs 8 bytes there.
  if (block == 0 || start + 8 > size) Bad(file_.Path(), "truncated: a memo lies past its end");
  const std::string head = file_.ReadAt(start, 8);
  if (head.compare(0, 4, "\xFF\xFF\x08\x00", 4) == 0) {
    // The length counts the 8-byte head, so a length of 20 yields 12 bytes of text.
    const std::uint32_t length = Little32(head, 4);
    if (length < 8 || start + length > size)
      Bad(file_.Path(), "truncated: a memo runs past its end");
    if (length > kLargestMemo) Bad(file_.Path(), "damaged: a memo claims an implausible length");
    return file_.ReadAt(start + 8, length - 8);
  }
  // Older memos end with two end-of-file marks instead of a length.
  std::string text;
  for (std::uint64_t at = start; at < size;) {
    const std::size_t chunk =
        static_cast<std::size_t>(std::min<std::uint64_t>(blockSize_, size - at));
    if (text.size() + chunk > kLargestMemo) Bad(file_.Path(), "damaged: a memo has no end");
    text += file_.ReadAt(at, chunk);
    at += chunk;
    // Searching all the text gathered so far finds marks that straddle two chunks. Without marks,
    // the text runs to the end of the file.
    if (const auto end = text.find("\x1A\x1A"); end != std::string::npos) {
      text.resize(end);
      return text;
    }
  }
  return text;
}

std::uint32_t MemoFile::Append(std::string_view text) {
  const std::uint64_t size = file_.Size();
  // Rounds up: a 1025-byte file with 512-byte blocks uses blocks 0 to 2, so block 3 is free. The
  // maximum with this value keeps a stale header number from overwriting stored blocks, and the 1
  // keeps block 0 for the header.
  const std::uint64_t firstFreeBySize = (size + blockSize_ - 1) / blockSize_;
  const std::uint64_t nextFree =
      std::max<std::uint64_t>({Little32(file_.ReadAt(0, 4), 0), firstFreeBySize, 1});
  const std::string blocks = EncodeMemo(text, blockSize_);
  const std::uint64_t after = nextFree + blocks.size() / blockSize_;
  // Block numbers must fit the 32 bits that Read takes.
  if (after > 0xFFFF'FFFFu) Bad(file_.Path(), "full");
  file_.WriteAt(nextFree * blockSize_, blocks);
  std::string header(4, '\0');
  for (int i = 0; i < 4; ++i) header[i] = static_cast<char>((after >> (8 * i)) & 0xFF);
  // The header changes only after the blocks are written, so a failed write leaves it naming the
  // old free block.
  file_.WriteAt(0, header);
  return static_cast<std::uint32_t>(nextFree);
}

}  // namespace qr2fr::dbase

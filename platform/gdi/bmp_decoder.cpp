/*
 * Decodes BMP data, with or without the 14-byte file header, into 32-bit pixels with blue in the
 * low byte, then green, red and, where a mask gives it, alpha. DecodeBmp drives the work: it reads
 * the header, checks size and format, sets up channel masks and palette, finds the pixel data and
 * passes it to the plain or the run-length decoder. Output rows run from the top of the picture
 * down, whatever their order in the data. Plain rows are bounds-checked once before decoding,
 * run-length data command by command. Any failure gives an error code and an empty image.
 */
#include "platform/gdi/bmp_decoder.h"

#include <bit>
#include <new>

namespace platform::gdi {
namespace {

// These readers assemble little-endian values byte by byte, so the fields need no alignment. They
// check no bounds: the caller must have made sure the bytes exist.
uint16_t U16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }
uint32_t U32(const uint8_t* p) {
  return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) | (static_cast<uint32_t>(p[2]) << 16) |
         (static_cast<uint32_t>(p[3]) << 24);
}
int32_t S32(const uint8_t* p) { return static_cast<int32_t>(U32(p)); }

// Widens an n-bit component to 8 bits by repeating its high bits below it,
// so the largest n-bit value becomes 255.
uint32_t Widen(uint32_t value, uint32_t bits) {
  // Without this return the loop below would never end, as `filled` would grow by 0.
  if (bits == 0) return 0;
  if (bits >= 8) return value >> (bits - 8);
  uint32_t out = value << (8 - bits);
  // The 5-bit value 22 (10110) starts as 10110000, and or-ing in its copy shifted right by 5 gives
  // 10110101, or 181.
  for (uint32_t filled = bits; filled < 8; filled += bits) out |= out >> bits;
  return out & 0xFF;
}

struct Channel {
  uint32_t mask = 0;
  uint32_t shift = 0;
  uint32_t bits = 0;
  uint32_t Extract(uint32_t pixel) const { return mask ? Widen((pixel & mask) >> shift, bits) : 0; }
};

// Splits a mask into shift and width. A zero mask is accepted and leaves an empty channel that
// extracts 0. Bits above the pixel's width are refused; the test for fewer than 32 bits comes
// first because shifting a 32-bit value by 32 is undefined.
bool MakeChannel(uint32_t mask, uint32_t bitsPerPixel, Channel& out) {
  out = Channel{};
  if (mask == 0) return true;
  if (bitsPerPixel < 32 && (mask >> bitsPerPixel) != 0) return false;
  uint32_t shift = static_cast<uint32_t>(std::countr_zero(mask));
  uint32_t m = mask >> shift;
  // A solid run of ones plus one shares no bit with itself: 0x7C00 shifts down to 31, and 31 & 32
  // is 0. A mask of 101 gives 5 & 6 = 4 and is refused.
  if ((m & (m + 1)) != 0) return false;  // holes in the mask
  out.mask = mask;
  out.shift = shift;
  out.bits = static_cast<uint32_t>(std::popcount(m));
  return true;
}

struct Header {
  bool fileHeader = false;
  // Counted from the start of the data, file header included; 0 means the position is worked out
  // from the headers and palette.
  uint32_t pixelOffsetField = 0;
  uint32_t size = 0;  // info-header size
  int32_t width = 0;
  int32_t height = 0;
  uint16_t planes = 0;
  uint16_t bitCount = 0;
  uint32_t compression = kBiRgb;
  uint32_t sizeImage = 0;
  uint32_t colorsUsed = 0;
  uint32_t masks[4] = {0, 0, 0, 0};
  bool masksInHeader = false;
};

BmpError ReadHeader(const uint8_t* data, size_t size, Header& h, size_t& dibStart) {
  dibStart = 0;
  if (size >= 2 && data[0] == 'B' && data[1] == 'M') {
    // The file header plus the 4-byte size field that is read next.
    if (size < 14 + 4) return BmpError::Truncated;
    h.fileHeader = true;
    h.pixelOffsetField = U32(data + 10);
    dibStart = 14;
  } else if (size < 4) {
    return BmpError::NotBmp;
  }
  const uint8_t* dib = data + dibStart;
  size_t dibSize = size - dibStart;
  h.size = U32(dib);
  switch (h.size) {
    case 12:
    case 40:
    case 52:
    case 56:
    case 108:
    case 124:
      break;
    default:
      // After a "BM" signature an unknown size means a header kind not handled; without one,
      // nothing suggests a bitmap at all.
      return h.fileHeader ? BmpError::UnsupportedHeader : BmpError::NotBmp;
  }
  if (dibSize < h.size) return BmpError::Truncated;
  // The 12-byte header has unsigned 16-bit dimensions, so its rows are never top-down. It has no
  // compression, colour count or masks, and those fields keep their defaults.
  if (h.size == 12) {
    h.width = U16(dib + 4);
    h.height = U16(dib + 6);
    h.planes = U16(dib + 8);
    h.bitCount = U16(dib + 10);
    return BmpError::None;
  }
  h.width = S32(dib + 4);
  h.height = S32(dib + 8);
  h.planes = U16(dib + 12);
  h.bitCount = U16(dib + 14);
  h.compression = U32(dib + 16);
  h.sizeImage = U32(dib + 20);
  h.colorsUsed = U32(dib + 32);
  if (h.size >= 52) {
    h.masksInHeader = true;
    h.masks[0] = U32(dib + 40);
    h.masks[1] = U32(dib + 44);
    h.masks[2] = U32(dib + 48);
    if (h.size >= 56) h.masks[3] = U32(dib + 52);
  }
  return BmpError::None;
}

bool ValidFormat(uint16_t bits, uint32_t compression) {
  switch (compression) {
    case kBiRgb:
      return bits == 1 || bits == 4 || bits == 8 || bits == 16 || bits == 24 || bits == 32;
    case kBiRle8:
      return bits == 8;
    case kBiRle4:
      return bits == 4;
    case kBiBitfields:
    case kBiAlphaBitfields:
      return bits == 16 || bits == 32;
    default:
      return false;
  }
}

// Reads `stride` * rows bytes from `src` without checking; DecodeBmp has compared that length with
// the data beforehand.
void DecodeRows(const uint8_t* src, uint64_t stride, const Header& h, const std::vector<uint32_t>& palette,
                const Channel (&ch)[4], DecodedBmp& out) {
  const int32_t w = out.width;
  const int32_t rows = out.height;
  for (int32_t r = 0; r < rows; ++r) {
    const uint8_t* row = src + stride * static_cast<uint64_t>(r);
    // In a bottom-up bitmap of 3 rows, the first stored row goes to output row 2.
    uint32_t* dst = out.pixels.data() + static_cast<size_t>(out.topDown ? r : rows - 1 - r) * static_cast<size_t>(w);
    for (int32_t x = 0; x < w; ++x) {
      uint32_t value = 0;
      switch (h.bitCount) {
        case 1:
        case 4:
        case 8: {
          uint32_t bitPos = static_cast<uint32_t>(x) * h.bitCount;
          uint32_t byte = row[bitPos / 8];
          // The leftmost pixel sits in the highest bits. At 4 bits, x = 2 gives bitPos 8 and a
          // shift of 4, the high half of byte 1; x = 3 gives bitPos 12 and a shift of 0, the low
          // half.
          uint32_t index = (byte >> (8 - h.bitCount - bitPos % 8)) & ((1u << h.bitCount) - 1);
          value = index < palette.size() ? palette[index] : 0;  // past a short palette: black
          break;
        }
        case 24: {
          const uint8_t* p = row + static_cast<size_t>(x) * 3;
          value = p[0] | (p[1] << 8) | (static_cast<uint32_t>(p[2]) << 16);
          break;
        }
        default: {
          uint32_t raw = h.bitCount == 16 ? U16(row + static_cast<size_t>(x) * 2) : U32(row + static_cast<size_t>(x) * 4);
          value = (ch[0].Extract(raw) << 16) | (ch[1].Extract(raw) << 8) | ch[2].Extract(raw);
          if (out.hasAlpha) value |= ch[3].Extract(raw) << 24;
          break;
        }
      }
      dst[x] = value;
    }
  }
}

// Run-length data, bottom-up. Pixels that a run puts beyond the row's width
// are dropped (some writers run into the row padding); pixels no command
// reaches keep palette entry 0.
BmpError DecodeRle(const uint8_t* p, const uint8_t* end, bool rle8, const std::vector<uint32_t>& palette,
                   DecodedBmp& out) {
  const int64_t w = out.width;
  const int64_t rows = out.height;
  const uint32_t fill = palette.empty() ? 0 : palette[0];
  for (auto& px : out.pixels) px = fill;
  int64_t x = 0;
  int64_t y = 0;
  // `y` counts rows up from the bottom, so it is flipped for the top-first output. The range test
  // lets the commands below move the position freely.
  auto put = [&](int64_t at, uint32_t index) {
    if (at < w && y < rows)
      out.pixels[static_cast<size_t>((rows - 1 - y) * w + at)] = index < palette.size() ? palette[index] : 0;
  };
  // Filling a row does not advance `y`; only an end-of-line or move command does. Data whose `y`
  // reaches the row count is complete even without an end-of-bitmap command.
  while (y < rows) {
    if (end - p < 2) return BmpError::BadRle;
    uint32_t count = p[0];
    uint32_t value = p[1];
    p += 2;
    if (count > 0) {
      // A 4-bit run alternates the two halves of its byte, high half first: count 3 with value
      // 0x12 gives 1, 2, 1.
      for (uint32_t k = 0; k < count; ++k) put(x + k, rle8 ? value : ((k & 1) ? value & 0xF : value >> 4));
      x += count;
      continue;
    }
    if (value == 0) {  // end of line
      x = 0;
      ++y;
    } else if (value == 1) {  // end of bitmap
      return BmpError::None;
    } else if (value == 2) {  // move right and up
      if (end - p < 2) return BmpError::BadRle;
      x += p[0];
      y += p[1];
      p += 2;
    } else {  // a literal run of `value` pixels, padded to a 16-bit boundary
      // Five 4-bit pixels take 3 bytes and are padded to 4.
      uint32_t bytes = rle8 ? value : (value + 1) / 2;
      if (static_cast<uint64_t>(end - p) < bytes) return BmpError::BadRle;
      for (uint32_t k = 0; k < value; ++k) {
        uint32_t index = rle8 ? p[k] : ((k & 1) ? p[k / 2] & 0xF : p[k / 2] >> 4);
        put(x + k, index);
      }
      x += value;
      uint32_t padded = (bytes + 1) & ~1u;
      // A padding byte missing at the end of the data is tolerated, but `p` must not pass `end`,
      // since the length checks rely on the difference of the two.
      p += static_cast<uint64_t>(end - p) < padded ? bytes : padded;
    }
  }
  return BmpError::None;
}

}  // namespace

const char* BmpErrorText(BmpError error) {
  switch (error) {
    case BmpError::None:
      return "no error";
    case BmpError::Truncated:
      return "the bitmap data is truncated";
    case BmpError::NotBmp:
      return "not a bitmap";
    case BmpError::UnsupportedHeader:
      return "unsupported bitmap header";
    case BmpError::BadDimensions:
      return "invalid bitmap dimensions";
    case BmpError::TooLarge:
      return "the bitmap is too large";
    case BmpError::UnsupportedFormat:
      return "unsupported bit count or compression";
    case BmpError::BadOffset:
      return "the pixel data offset is invalid";
    case BmpError::BadMasks:
      return "invalid colour masks";
    case BmpError::BadRle:
      return "damaged run-length data";
  }
  return "unknown error";
}

BmpResult DecodeBmp(const uint8_t* data, size_t size, const BmpLimits& limits) {
  BmpResult result;
  // Clears the image too, so a failure midway leaves no partly decoded picture in the result.
  auto fail = [&](BmpError e) {
    result.error = e;
    result.image = DecodedBmp{};
    return result;
  };
  if (!data) return fail(BmpError::NotBmp);

  Header h;
  size_t dibStart = 0;
  if (BmpError e = ReadHeader(data, size, h, dibStart); e != BmpError::None) return fail(e);

  // INT32_MIN is refused here because the negation below would overflow.
  if (h.planes != 1 || h.width <= 0 || h.height == 0 || h.height == INT32_MIN) return fail(BmpError::BadDimensions);
  const bool topDown = h.height < 0;
  const int32_t rows = topDown ? -h.height : h.height;
  // Tested before the pixel buffer is allocated; the product is taken in 64 bits so it cannot
  // wrap.
  if (h.width > limits.maxWidth || rows > limits.maxHeight ||
      static_cast<uint64_t>(h.width) * static_cast<uint64_t>(rows) > limits.maxPixels)
    return fail(BmpError::TooLarge);
  if (!ValidFormat(h.bitCount, h.compression)) return fail(BmpError::UnsupportedFormat);
  const bool rle = h.compression == kBiRle8 || h.compression == kBiRle4;
  // DecodeRle places its rows from the bottom up only.
  if (rle && topDown) return fail(BmpError::BadDimensions);

  // Colour masks: defaults for BI_RGB, the header's or the ones after a
  // 40-byte header for BI_BITFIELDS.
  uint64_t headersEnd = dibStart + h.size;
  uint32_t masks[4] = {0, 0, 0, 0};
  if (h.compression == kBiBitfields || h.compression == kBiAlphaBitfields) {
    if (h.masksInHeader) {
      for (int i = 0; i < 4; ++i) masks[i] = h.masks[i];
    } else {
      uint32_t count = h.compression == kBiAlphaBitfields ? 4 : 3;
      if (size < headersEnd + 4 * count) return fail(BmpError::Truncated);
      for (uint32_t i = 0; i < count; ++i) masks[i] = U32(data + headersEnd + 4 * i);
      // Masks stored behind a 40-byte header push the palette and pixel data back by 12 or 16
      // bytes.
      headersEnd += 4 * count;
    }
  } else if (h.bitCount == 16) {
    // Five bits per colour with the top bit unused. Neither default here sets an alpha mask, so
    // such images have no alpha.
    masks[0] = 0x7C00, masks[1] = 0x03E0, masks[2] = 0x001F;
  } else if (h.bitCount == 32) {
    masks[0] = 0xFF0000, masks[1] = 0x00FF00, masks[2] = 0x0000FF;
  }
  // Palette and 24-bit images arrive with all masks zero and get empty channels, which DecodeRows
  // does not consult for them.
  Channel channels[4];
  for (int i = 0; i < 4; ++i)
    if (!MakeChannel(masks[i], h.bitCount, channels[i])) return fail(BmpError::BadMasks);

  // Palette: RGBTRIPLEs after the core header, RGBQUADs otherwise; biClrUsed
  // entries when given (possibly fewer than the bit count allows).
  const uint64_t entrySize = h.size == 12 ? 3 : 4;
  uint64_t entriesInData = 0;
  uint64_t entriesToRead = 0;
  if (h.bitCount <= 8) {
    uint64_t full = uint64_t{1} << h.bitCount;
    // The stored count and the count read can differ: an 8-bit image that states 300 colours has
    // 256 read, but all 300 entries are skipped to reach the pixels.
    entriesInData = (h.size == 12 || h.colorsUsed == 0) ? full : h.colorsUsed;
    entriesToRead = entriesInData < full ? entriesInData : full;
  } else if (h.size != 12) {
    entriesInData = h.colorsUsed;  // an optional table for palette devices; not used
  }
  const uint64_t paletteStart = headersEnd;
  if (paletteStart + entriesToRead * entrySize > size) return fail(BmpError::Truncated);
  std::vector<uint32_t> palette(static_cast<size_t>(entriesToRead));
  for (size_t i = 0; i < palette.size(); ++i) {
    const uint8_t* e = data + paletteStart + i * entrySize;
    palette[i] = e[0] | (e[1] << 8) | (static_cast<uint32_t>(e[2]) << 16);
  }

  uint64_t pixelStart;
  if (h.fileHeader && h.pixelOffsetField != 0) {
    pixelStart = h.pixelOffsetField;
    if (pixelStart < headersEnd || pixelStart > size) return fail(BmpError::BadOffset);
  } else {
    pixelStart = paletteStart + entriesInData * entrySize;
    if (pixelStart > size) return fail(BmpError::Truncated);
  }

  // Rows are padded to whole 32-bit units: 5 pixels of 24 bits are 120 bits, which round up to 4
  // units, or 16 bytes.
  const uint64_t stride = ((static_cast<uint64_t>(h.width) * h.bitCount + 31) / 32) * 4;
  // Run-length data has no fixed length to test here, so DecodeRle checks it while reading.
  if (!rle && pixelStart + stride * static_cast<uint64_t>(rows) > size) return fail(BmpError::Truncated);

  DecodedBmp& img = result.image;
  img.width = h.width;
  img.height = rows;
  img.topDown = topDown;
  img.sourceBitsPerPixel = h.bitCount;
  img.compression = h.compression;
  img.headerSize = h.size;
  img.paletteEntries = static_cast<uint32_t>(palette.size());
  img.hasAlpha = channels[3].bits > 0;
  try {
    img.pixels.resize(static_cast<size_t>(h.width) * static_cast<size_t>(rows));
  } catch (const std::bad_alloc&) {
    return fail(BmpError::TooLarge);
  }

  if (rle) {
    uint64_t end = size;
    // The stated size can only shorten the range; zero, or a size running past the data, leaves
    // the end of the data as the limit.
    if (h.sizeImage != 0 && pixelStart + h.sizeImage < end) end = pixelStart + h.sizeImage;
    BmpError e = DecodeRle(data + pixelStart, data + end, h.compression == kBiRle8, palette, img);
    if (e != BmpError::None) return fail(e);
  } else {
    DecodeRows(data + pixelStart, stride, h, palette, channels, img);
  }
  return result;
}

}  // namespace platform::gdi

#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace kestrune::test {

// Small PNG, GIF and BMP files written byte by byte, whole or with one field
// or block set as a test needs it.

// A JPEG segment: its marker, its length and its payload.
std::string JpegSegment(uint8_t marker, std::string_view payload);

// A PNG chunk: its length, type, data and CRC.
std::string PngChunk(std::string_view type, std::string_view data);
std::string PngHeaderChunk(uint32_t width, uint32_t height, int bitDepth, int colourType, int interlace = 0);
// The signature, then the chunks.
std::string PngFile(std::string_view chunks);
// Rows compressed into a zlib stream.
std::string Zlib(std::string_view raw);
// The rows of an 8-bit grey picture, each led by a filter type, 0 to 4 in turn.
std::string GreyRows(uint32_t width, uint32_t height);
// A whole 8-bit grey PNG.
std::string GreyPng(uint32_t width, uint32_t height);

// A GIF89a header and screen without a colour table.
std::string GifScreen(uint16_t width, uint16_t height);
// A frame of width × height pixels whose LZW data (codes of minCodeSize + 1
// bits and up) is given as one sub-block.
std::string GifFrame(uint16_t width, uint16_t height, int minCodeSize, std::string_view lzw);
// The LZW data of one pixel: clear, pixel 0, end; codes of three bits.
std::string OnePixelLzw();

// A BMP with a 40-byte header (12 gives the old core header), its palette
// and the pixel data right after the header; height below zero stores rows
// top down. colours is the header's colour count, 0 for as many as the depth names.
std::string BmpFile(int32_t width, int32_t height, int bitsPerPixel, uint32_t compression, std::string_view pixels,
                    uint32_t headerBytes = 40, std::string_view palette = {}, uint32_t colours = 0);

}  // namespace kestrune::test

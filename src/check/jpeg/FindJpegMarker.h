#pragma once

namespace kestrune {

// The first FF in [begin, last) that begins a marker: one that is neither a
// stuffed FF 00 of scan data nor a restart marker. last when there is none;
// the byte at last is read as the one after a FF just before it.
//
// Scan data is most of a photo, so this looks at sixty-four bytes at a time
// and takes every FF among them in turn without starting over.
const char* FindJpegMarker(const char* begin, const char* last);

}  // namespace kestrune

#pragma once
// Shared parts of the picture decoders (PictureReaders.h); one source file per format.

#include <cstdint>
#include <span>
#include <string>

#include "platform/PictureReaders.h"

namespace picturedetail {

// Sets the code and text and drops any pixels; returns the picture for a one-line return.
DecodedPicture& Fail(DecodedPicture& picture, PictureCode code, std::string text);

// Records the stored size and refuses a zero or over-limit size before anything is allocated.
bool AcceptSize(DecodedPicture& picture, std::uint64_t width, std::uint64_t height, const PictureOptions& options);

// Allocates the decoded pixels (all transparent black); false (TooLarge) when memory runs out.
bool AllocatePixels(DecodedPicture& picture, int width, int height);

// Sets hasAlpha from the pixels.
void NoteAlpha(DecodedPicture& picture);

void DecodeJpeg(std::span<const std::uint8_t> bytes, const PictureOptions& options, DecodedPicture& picture);
void DecodePng(std::span<const std::uint8_t> bytes, const PictureOptions& options, DecodedPicture& picture);
void DecodeTiff(std::span<const std::uint8_t> bytes, const PictureOptions& options, DecodedPicture& picture);
void DecodeGif(std::span<const std::uint8_t> bytes, const PictureOptions& options, DecodedPicture& picture);
void DecodeBmp(std::span<const std::uint8_t> bytes, const PictureOptions& options, DecodedPicture& picture);

} // namespace picturedetail

// A format converter between two linear PCM formats (the stand-in for the platform's audio
// converter): 32-bit float, 16-bit or 32-bit signed integer samples, interleaved, any channel
// counts and rates. Rates are converted by linear interpolation, which keeps a tone's frequency
// exact and is cheap enough for the real-time threads; channels are mixed down by averaging the
// extra ones into the kept ones, or copied up (mono to every channel, else zeros).
//
// A converter is used by one thread at a time. FillComplexBuffer pulls its input through the given
// procedure, which may hand over fewer packets than asked (it is asked again) and ends the fill by
// returning a non-zero status or no packets.
#pragma once

#include <vector>

#include "audio_device/audio_hardware.h"

namespace audiohal {

class AudioConverter;
using AudioConverterRef = AudioConverter*;

constexpr OSStatus kAudioConverterErr_FormatNotSupported = static_cast<OSStatus>(FourCC("fmt?"));

using AudioConverterComplexInputDataProc = OSStatus (*)(AudioConverterRef converter, uint32_t* ioNumberDataPackets,
                                                        AudioBufferList* ioData, void** outPacketDescriptions,
                                                        void* inUserData);

OSStatus AudioConverterNew(const AudioStreamBasicDescription* inSourceFormat,
                           const AudioStreamBasicDescription* inDestinationFormat, AudioConverterRef* outConverter);
OSStatus AudioConverterDispose(AudioConverterRef converter);
// Fills outOutputData with up to *ioOutputDataPacketSize packets; on return it holds the packets
// written. A status from the input procedure is returned as it stands.
OSStatus AudioConverterFillComplexBuffer(AudioConverterRef converter, AudioConverterComplexInputDataProc inInputDataProc,
                                         void* inInputDataProcUserData, uint32_t* ioOutputDataPacketSize,
                                         AudioBufferList* outOutputData, void* outPacketDescription);

}  // namespace audiohal

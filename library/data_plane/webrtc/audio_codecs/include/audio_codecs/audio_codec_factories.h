// The audio codecs of the media engine's connections, for the sender and the test receiver alike.
//
// The engine's built-in audio factories of this build leave Opus out (their offer carried only
// ISAC, G722, PCMU and PCMA, so a desktop's sound reached the room as 8 kHz G.711). These are built
// from the engine's codec templates instead: Opus first (48 kHz, two channels where the answer asks
// for them and the device records them), then the built-in ones for peers without Opus. The engine
// adds comfort noise and telephone events itself.
#pragma once

#include "api/audio_codecs/audio_decoder_factory.h"
#include "api/audio_codecs/audio_encoder_factory.h"
#include "api/scoped_refptr.h"

namespace DataPlaneWebrtc {

rtc::scoped_refptr<webrtc::AudioEncoderFactory> CreateAudioEncoderFactoryWithOpus();
rtc::scoped_refptr<webrtc::AudioDecoderFactory> CreateAudioDecoderFactoryWithOpus();

}  // namespace DataPlaneWebrtc

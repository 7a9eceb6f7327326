/*
 * Instantiates the engine's codec templates once for encoders and once for decoders, over the same
 * four codecs in the same order, and hands each result out as a counted reference.
 */
#include "audio_codecs/audio_codec_factories.h"

#include "api/audio_codecs/audio_decoder_factory_template.h"
#include "api/audio_codecs/audio_encoder_factory_template.h"
#include "api/audio_codecs/g711/audio_decoder_g711.h"
#include "api/audio_codecs/g711/audio_encoder_g711.h"
#include "api/audio_codecs/g722/audio_decoder_g722.h"
#include "api/audio_codecs/g722/audio_encoder_g722.h"
#include "api/audio_codecs/isac/audio_decoder_isac_float.h"
#include "api/audio_codecs/isac/audio_encoder_isac_float.h"
#include "api/audio_codecs/opus/audio_decoder_opus.h"
#include "api/audio_codecs/opus/audio_encoder_opus.h"

namespace DataPlaneWebrtc {

// The order is the order of preference in the offer.
rtc::scoped_refptr<webrtc::AudioEncoderFactory> CreateAudioEncoderFactoryWithOpus() {
    return webrtc::CreateAudioEncoderFactory<webrtc::AudioEncoderOpus, webrtc::AudioEncoderIsacFloat,
                                             webrtc::AudioEncoderG722, webrtc::AudioEncoderG711>();
}

// Mirrors the encoder list, so whatever this side can send it can also receive; a codec added to
// or dropped from one list needs the same change in the other.
rtc::scoped_refptr<webrtc::AudioDecoderFactory> CreateAudioDecoderFactoryWithOpus() {
    return webrtc::CreateAudioDecoderFactory<webrtc::AudioDecoderOpus, webrtc::AudioDecoderIsacFloat,
                                             webrtc::AudioDecoderG722, webrtc::AudioDecoderG711>();
}

}  // namespace DataPlaneWebrtc

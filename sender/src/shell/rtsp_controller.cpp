#include "shell/rtsp_controller.h"

#include <QDebug>
#include <QMetaObject>
#include <QThread>
#include <QUrl>

#include <algorithm>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/imgutils.h>
#include <libswscale/swscale.h>
}

namespace {

int64_t steadyNow() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

}  // namespace

RtspController::RtspController(QObject* parent) : QObject(parent) {}

RtspController::~RtspController() {
    close();
}

bool RtspController::acceptableUrl(const QString& url) {
    const QUrl parsed(url, QUrl::StrictMode);
    if (!parsed.isValid() || parsed.host().isEmpty()) return false;
    const QString scheme = parsed.scheme();
    return scheme == "rtsp" || scheme == "rtsps";
}

int RtspController::interruptCallback(void* self) {
    auto* controller = static_cast<RtspController*>(self);
    return controller->mAbort || steadyNow() > controller->mDeadline ? 1 : 0;
}

int RtspController::open(const QString& url) {
    // The address comes from the receiver: nothing but RTSP reaches FFmpeg, and FFmpeg may open
    // nothing but what RTSP needs underneath.
    if (!acceptableUrl(url)) {
        qWarning() << "RtspController: refused address" << url;
        return -1;
    }
    if (mAbort) return -1;
    av_log_set_level(AV_LOG_FATAL);

    AVDictionary* options = nullptr;
    av_dict_set(&options, "probesize", "5000", 0);
    av_dict_set(&options, "rtsp_transport", "udp", 0);
    // Unknown to this FFmpeg; it stays unused in the dictionary.
    av_dict_set(&options, "rtsps_rtp_over_udp", "1", 0);
    av_dict_set(&options, "timeout", "2000000", 0);  // microseconds, for the TCP socket operations
    av_dict_set(&options, "buffer_size", "819200", 0);
    av_dict_set(&options, "protocol_whitelist", "tcp,udp,rtp,tls", 0);

    avformat_network_init();
    mFormatContext = avformat_alloc_context();
    mDecodedFrame = av_frame_alloc();
    mPacket = av_packet_alloc();
    if (!mFormatContext || !mDecodedFrame || !mPacket) {
        av_dict_free(&options);
        return -1;
    }
    // A stop() that came before the opening ran leaves mAbort set: the opening ends at once.
    mFormatContext->interrupt_callback.callback = &RtspController::interruptCallback;
    mFormatContext->interrupt_callback.opaque = this;
    mDeadline = steadyNow() + std::chrono::nanoseconds(kOpenLimit).count();

    const AVInputFormat* rtsp = av_find_input_format("rtsp");
    const int opened = avformat_open_input(&mFormatContext, url.toUtf8().constData(), rtsp, &options);
    av_dict_free(&options);
    if (opened < 0) {
        // avformat_open_input frees the context on failure.
        mFormatContext = nullptr;
        qWarning() << "Can not open this file";
        return -1;
    }
    if (avformat_find_stream_info(mFormatContext, nullptr) < 0) {
        qWarning() << "Unable to get stream info";
        return -1;
    }
    mVideoStreamIndex = -1;
    for (unsigned i = 0; i < mFormatContext->nb_streams; ++i) {
        if (mFormatContext->streams[i]->codecpar->codec_type == AVMEDIA_TYPE_VIDEO) {
            mVideoStreamIndex = static_cast<int>(i);
            break;
        }
    }
    if (mVideoStreamIndex < 0) {
        qWarning() << "Unable to find video stream";
        return -1;
    }
    const AVCodecParameters* parameters = mFormatContext->streams[mVideoStreamIndex]->codecpar;
    if (!acceptablePictureSize(parameters->width, parameters->height)) {
        qWarning("The remote view's picture of %dx%d is larger than %dx%d: refused", parameters->width,
                 parameters->height, kMaxPictureLongSide, kMaxPictureShortSide);
        return -1;
    }
    const AVCodec* decoder = avcodec_find_decoder(parameters->codec_id);
    if (!decoder) {
        qWarning() << "Unsupported codec";
        return -1;
    }
    mCodecContext = avcodec_alloc_context3(decoder);
    if (!mCodecContext || avcodec_parameters_to_context(mCodecContext, parameters) < 0) {
        qWarning() << "Unable to open codec";
        return -1;
    }
    // A stream that grows past the bound later: the decoder allocates no picture of a larger area,
    // convertFrame turns none of a longer side into RGB, and the playback ends (playbackFailed).
    mCodecContext->max_pixels = int64_t(kMaxPictureLongSide) * kMaxPictureShortSide;
    mOversizeReported = false;
    qDebug() << "Video Size:" << "width= " << parameters->width << " height= " << parameters->height;
    if (avcodec_open2(mCodecContext, decoder, nullptr) < 0) {
        qWarning() << "Unable to open codec";
        return -1;
    }
    return 0;
}

void RtspController::openAndReport(const QString& url) {
    emit openFinished(open(url));
}

void RtspController::start() {
    // Stopped, or never opened: there is nothing to read.
    if (mAbort || mFormatContext == nullptr || mCodecContext == nullptr) return;
    mRunning = true;
    QMetaObject::invokeMethod(this, "decodeLoop", Qt::QueuedConnection);
}

void RtspController::stop() {
    mRunning = false;
    mAbort = true;
}

void RtspController::decodeLoop() {
    while (mRunning) {
        mDeadline = steadyNow() + std::chrono::nanoseconds(kReadLimit).count();
        const int got = av_read_frame(mFormatContext, mPacket);
        if (got < 0) {
            // Nothing arrived in time, or the stream broke: try again unless stopped.
            if (mRunning) QThread::msleep(20);
            continue;
        }
        if (mPacket->stream_index == mVideoStreamIndex) decodePacket();
        av_packet_unref(mPacket);
    }
}

bool RtspController::acceptablePictureSize(int width, int height) {
    const int longSide = std::max(width, height), shortSide = std::min(width, height);
    return longSide <= kMaxPictureLongSide && shortSide <= kMaxPictureShortSide;
}

void RtspController::decodePacket() {
    const int sent = avcodec_send_packet(mCodecContext, mPacket);
    // A new size takes effect in the decoder's context with its first packet; past the bound the
    // decoder refuses the picture (max_pixels) and leaves only the size there to tell why.
    if (!acceptablePictureSize(mCodecContext->width, mCodecContext->height)) {
        refuseOversize(mCodecContext->width, mCodecContext->height);
        return;
    }
    if (sent < 0) return;  // a broken packet: skip it
    while (mRunning && avcodec_receive_frame(mCodecContext, mDecodedFrame) == 0) {
        convertFrame();
        av_frame_unref(mDecodedFrame);
    }
}

void RtspController::refuseOversize(int width, int height) {
    mRunning = false;
    if (mOversizeReported) return;
    mOversizeReported = true;
    qWarning("The remote view's picture of %dx%d is larger than %dx%d: refused", width, height, kMaxPictureLongSide,
             kMaxPictureShortSide);
    emit playbackFailed();
}

void RtspController::convertFrame() {
    const int width = mDecodedFrame->width, height = mDecodedFrame->height;
    if (width <= 0 || height <= 0) return;
    if (!acceptablePictureSize(width, height)) {
        refuseOversize(width, height);
        return;
    }
    // Format and size come from each frame: the stream may change either at any time.
    mScaleContext = sws_getCachedContext(mScaleContext, width, height, static_cast<AVPixelFormat>(mDecodedFrame->format),
                                         width, height, AV_PIX_FMT_RGB24, SWS_BICUBIC, nullptr, nullptr, nullptr);
    if (!mScaleContext) {
        qWarning() << "RtspClient::" << "decodeH264Frame" << "Transform Picture Failed";
        return;
    }
    if (width != mRgbWidth || height != mRgbHeight) {
        av_freep(&mRgbData[0]);
        if (av_image_alloc(mRgbData, mRgbLinesize, width, height, AV_PIX_FMT_RGB24, 32) < 0) {
            mRgbWidth = mRgbHeight = 0;
            return;
        }
        mRgbWidth = width;
        mRgbHeight = height;
    }
    const int rows = sws_scale(mScaleContext, mDecodedFrame->data, mDecodedFrame->linesize, 0, height, mRgbData,
                               mRgbLinesize);
    if (rows <= 0) {
        qWarning() << "RtspClient::" << "decodeH264Frame" << "Transform Picture Failed";
        return;
    }
    // The line stride is the picture's, not width * 3; the copy owns its pixels.
    mImage = QImage(mRgbData[0], width, height, mRgbLinesize[0], QImage::Format_RGB888).copy();
    if (mRender) emit newFrameReady(mImage);
}

void RtspController::close() {
    av_freep(&mRgbData[0]);
    mRgbWidth = mRgbHeight = 0;
    avcodec_free_context(&mCodecContext);
    if (mFormatContext) {
        // The TEARDOWN may go out, but a gone server holds the close up for half a second at most.
        mAbort = false;
        mDeadline = steadyNow() + std::chrono::nanoseconds(std::chrono::milliseconds(500)).count();
        avformat_close_input(&mFormatContext);
    }
    sws_freeContext(mScaleContext);
    mScaleContext = nullptr;
    av_frame_free(&mDecodedFrame);
    av_packet_free(&mPacket);
    mVideoStreamIndex = -1;
}

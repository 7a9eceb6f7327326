// The components this build ships, with their published licences (texts in licenses/).
.pragma library
.import "licenseTexts.js" as LicenseTexts

var texts = LicenseTexts.texts

var entries = [
    { name: "json for modern c++", license: "MIT License",
      copyright: "Copyright (c) 2013-2022 Niels Lohmann", file: "MIT-json.txt" },
    { name: "Libx264+", license: "GNU General Public License, version 2 (June 1991)",
      copyright: "Copyright (C) 2003-2022 x264 project", file: "GPL-2.txt" },
    { name: "libyuv", license: "",
      copyright: "Copyright 2011 The LibYuv Project Authors. All rights reserved.", file: "BSD-libyuv.txt" },
    { name: "openSSL", license: "Apache License v2 (OpenSSL 3.0 and later)",
      copyright: "Copyright (c) 1998-2023 The OpenSSL Project Authors", file: "OpenSSL.txt" },
    { name: "WebRTC", license: "",
      copyright: "Copyright (c) 2011, The WebRTC project authors. All rights reserved.", file: "BSD-WebRTC.txt" },
    { name: "Qt", license: "GNU Lesser General Public License, version 3",
      copyright: "Copyright (C) The Qt Company Ltd. and other contributors", file: "LGPL-3.txt" },
    { name: "FFmpeg", license: "GNU Lesser General Public License, version 2.1 or later; the Debian build adds parts under the GNU General Public License, version 2 or later",
      copyright: "Copyright (c) 2000-2023 the FFmpeg developers", file: "LGPL-2.1.txt" }
]

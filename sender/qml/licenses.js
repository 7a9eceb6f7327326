// The components this build ships, fonts included, with their published licences (texts in licenses/);
// a preface goes before a licence text that several entries share.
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
      copyright: "Copyright (c) 1998-2023 The OpenSSL Project Authors", file: "Apache-2.0.txt",
      preface: "OpenSSL 3.0 and later releases are licensed under the Apache License, Version 2.0 (reproduced below). Releases before 3.0 are under the dual OpenSSL and SSLeay licence." },
    { name: "WebRTC", license: "",
      copyright: "Copyright (c) 2011, The WebRTC project authors. All rights reserved.", file: "BSD-WebRTC.txt" },
    { name: "Qt", license: "GNU Lesser General Public License, version 3",
      copyright: "Copyright (C) The Qt Company Ltd. and other contributors", file: "LGPL-3.txt" },
    { name: "FFmpeg", license: "GNU Lesser General Public License, version 2.1 or later; the Debian build adds parts under the GNU General Public License, version 2 or later",
      copyright: "Copyright (c) 2000-2023 the FFmpeg developers", file: "LGPL-2.1.txt" },
    // The fonts the pages' resources carry (sender/qml/CMakeLists.txt).
    { name: "Inter", license: "SIL Open Font License, Version 1.1",
      copyright: "Copyright 2016-2022 The Inter Project Authors", file: "OFL-1.1.txt" },
    { name: "Liberation Fonts", license: "SIL Open Font License, Version 1.1",
      copyright: "Digitized data copyright (c) 2010 Google Corporation with Reserved Font Arimo, Tinos and Cousine. Copyright (c) 2012 Red Hat, Inc. with Reserved Font Name Liberation.",
      file: "OFL-1.1.txt" },
    { name: "Roboto", license: "Apache License, Version 2.0",
      copyright: "Copyright 2015 Google Inc.", file: "Apache-2.0.txt" }
]

// The text shown for an entry: its preface, if any, then its licence.
function detail(entry) {
    var text = texts[entry.file]
    return entry.preface ? entry.preface + "\n\n" + text : text
}

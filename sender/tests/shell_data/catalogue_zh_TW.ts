<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="zh_TW">
<context>
    <name>SenderUiMainWindow</name>
    <message>
        <source>hello</source>
        <translation>ni hao (TW)</translation>
    </message>
</context>
</TS>

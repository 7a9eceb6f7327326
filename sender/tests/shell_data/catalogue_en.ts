<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en">
<context>
    <name>SenderUiMainWindow</name>
    <message>
        <source>hello</source>
        <translation>hello (en)</translation>
    </message>
</context>
</TS>

<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="no">
<context>
    <name>SenderUiMainWindow</name>
    <message>
        <source>hello</source>
        <translation>hei</translation>
    </message>
</context>
</TS>

<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="tr_TR" sourcelanguage="en">
<context>
    <name>kodavci::Tinsanasorform</name>
    <message>
        <source>What is the result of my estimation?</source>
        <translation>Tahminimin sonucu nedir?</translation>
    </message>
    <message>
        <source>Please compare my estimation with your secret number..</source>
        <translation>Şimdi lütfen tuttuğunuz sayı ile tahminimi karşılaştırın.</translation>
    </message>
    <message>
        <source>My estimation</source>
        <translation>tahminim :</translation>
    </message>
    <message>
        <source>positive :</source>
        <translation>artı :</translation>
    </message>
    <message>
        <source>negative :</source>
        <translation>eksi :</translation>
    </message>
    <message>
        <source>okay</source>
        <translation>tamam</translation>
    </message>
    <message>
        <source>my estimation :    </source>
        <translation>tahminim :    </translation>
    </message>
</context>
</TS>

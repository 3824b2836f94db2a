<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="tr_TR" sourcelanguage="en">
<context>
    <name>kodavci::ConnectionManager</name>
    <message>
        <source>Listening Mode On. Your Ip Address is: </source>
        <translation>Bağlantı bekleniyor... Ip Adresiniz: </translation>
    </message>
    <message>
        <source>Computer to connect to</source>
        <translation>Bağlanılacak bilgisayar</translation>
    </message>
    <message>
        <source>IP Address:</source>
        <translation>IP Adres:</translation>
    </message>
    <message>
        <source>Your IP address is : </source>
        <translation>IP adresiniz : </translation>
    </message>
    <message>
        <source>Connected: </source>
        <translation>Bağlanıldı: </translation>
    </message>
    <message>
        <source>Disconnected.</source>
        <translation>Bağlantı kesildi.</translation>
    </message>
</context>
</TS>

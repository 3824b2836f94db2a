<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="tr_TR" sourcelanguage="en">
<context>
    <name>kodavci::MatchController</name>
    <message>
        <source>Game is starting, please take your code.</source>
        <translation>Oyun başlıyor, lütfen bir sayı tutmayı unutmayın.</translation>
    </message>
    <message>
        <source>Waiting for %1. guess of the opponent.</source>
        <translation>Rakibin %1. tahmini bekleniyor.</translation>
    </message>
    <message>
        <source>There is not any proper number with your comparisons !?

They might be wrong.
</source>
        <translation>Verdiğiniz sonuçlara uygun bir sayı yok !?

Yanlış hesaplanmış olabilirler.
</translation>
    </message>
    <message>
        <source>Draw.</source>
        <translation>Berabere.</translation>
    </message>
    <message>
        <source>You won! Congratulations!</source>
        <translation>Siz kazandınız. Tebrikler!</translation>
    </message>
    <message>
        <source>First player won! Congratulations!</source>
        <translation>Birinci oyuncu oyunu kazandı. Tebrikler!</translation>
    </message>
    <message>
        <source>We won!</source>
        <translation>Kazandık!</translation>
    </message>
    <message>
        <source>Our opponent has found out our code. We lost. How sad.</source>
        <translation>Rakibimiz sayımızı buldu. Kaybettik. İyi olmadı.</translation>
    </message>
    <message>
        <source>Second player won. Congratulations!</source>
        <translation>ikinci oyuncu oyunu kazandı. Tebrikler!</translation>
    </message>
    <message>
        <source>We lost. Sad but true.</source>
        <translation>%1. tahminde yenildik.</translation>
    </message>
    <message>
        <source>You lost...

Press F2 to start a new game.</source>
        <translation>Kaybettiniz...

Üzülmeyin, yeniden başlamak için F2 tuşlayın.</translation>
    </message>
    <message>
        <source>You can take maximum 250 guesses in a game. Press F2 to start a new game.</source>
        <translation>Bir oyunda en fazla 250 tahmin yapılabilir. Yeniden başlamak için F2 tuşlayın.</translation>
    </message>
    <message>
        <source>%1. guess of the opponent is received.</source>
        <translation>Rakibin %1. tahmini alındı.</translation>
    </message>
    <message>
        <source>%1. guess of the opponent is received. Your turn.</source>
        <translation>Rakibin %1. tahmini alındı; sıra sizde.</translation>
    </message>
    <message>
        <source>Game is started, you can make your first guess.</source>
        <translation>Oyun başladı, tahmin yapabilirsiniz.</translation>
    </message>
</context>
<context>
    <name>kodavci::Tkodavciform</name>
    <message>
        <source>Game</source>
        <translation>Oyun</translation>
    </message>
    <message>
        <source>New Game</source>
        <translation>Yeni Oyun</translation>
    </message>
    <message>
        <source>Statistics</source>
        <translation>Tarih</translation>
    </message>
    <message>
        <source>Ran Tan Plan</source>
        <translation>Rin Tin Tin</translation>
    </message>
    <message>
        <source>Language</source>
        <translation>Lisan</translation>
    </message>
    <message>
        <source>Quit</source>
        <translation>Çıkış</translation>
    </message>
    <message>
        <source>Listen</source>
        <translation>Bağlantı bekle</translation>
    </message>
    <message>
        <source>Connect..</source>
        <translation>Bağlan...</translation>
    </message>
    <message>
        <source>Disconnect</source>
        <translation>Bağlantıyı kes</translation>
    </message>
    <message>
        <source>My IP Address..</source>
        <translation>IP Adresim...</translation>
    </message>
    <message>
        <source>Chat!</source>
        <translation>Sohbet!</translation>
    </message>
    <message>
        <source>Help</source>
        <translation>Yardım</translation>
    </message>
    <message>
        <source>About...</source>
        <translation>Hakkında...</translation>
    </message>
    <message>
        <source>guess number</source>
        <translation>tahmin sayısı</translation>
    </message>
    <message>
        <source>target number, which is the secret number of second player</source>
        <translation>hedef sayi, ikinci oyuncunun tuttugu sayi</translation>
    </message>
    <message>
        <source>target number, which is the secret number of first player</source>
        <translation>hedef sayi, birinci oyuncunun tuttugu sayi</translation>
    </message>
    <message>
        <source>the number of digits positioned correctly</source>
        <translation>doğru basamaktaki rakam miktarı</translation>
    </message>
    <message>
        <source>the number of digits not positioned correctly</source>
        <translation>yanlış basamaktaki rakam miktarı</translation>
    </message>
    <message>
        <source>Enter your next guess here.</source>
        <translation>Tahmininizi buraya yazınız.</translation>
    </message>
    <message>
        <source>first player&apos;s guess</source>
        <translation>birinci oyuncunun tahmini</translation>
    </message>
    <message>
        <source>second player&apos;s guess</source>
        <translation>ikinci oyuncunun tahmini</translation>
    </message>
    <message>
        <source>submit the first player&apos;s guess</source>
        <translation>birinci oyuncunun tahminini gönder</translation>
    </message>
    <message>
        <source>submit the second player&apos;s guess</source>
        <translation>ikinci oyuncunun tahminini gönder</translation>
    </message>
    <message>
        <source>first player&apos;s board</source>
        <translation>birinci oyuncunun tahtası</translation>
    </message>
    <message>
        <source>second player&apos;s board</source>
        <translation>ikinci oyuncunun tahtası</translation>
    </message>
    <message>
        <source>rating</source>
        <translation>puan</translation>
    </message>
    <message>
        <source>games won by the first player</source>
        <translation>birinci oyuncunun kazandığı oyunlar</translation>
    </message>
    <message>
        <source>games won by the second player</source>
        <translation>ikinci oyuncunun kazandığı oyunlar</translation>
    </message>
    <message>
        <source>portrait (click for the next one)</source>
        <translation>portre (sonraki için tıklayın)</translation>
    </message>
    <message>
        <source>second player&apos;s portrait</source>
        <translation>ikinci oyuncunun portresi</translation>
    </message>
    <message>
        <source>rating colour</source>
        <translation>puan rengi</translation>
    </message>
    <message>
        <source>lamp %1: the computer is not close yet</source>
        <translation>lamba %1: bilgisayar henüz yakın değil</translation>
    </message>
    <message>
        <source>lamp %1: the computer is getting close</source>
        <translation>lamba %1: bilgisayar yaklaşıyor</translation>
    </message>
</context>
<context>
    <name>kodavci::Tyenioyunformu</name>
    <message>
        <source>New Game</source>
        <translation>Yeni Oyun</translation>
    </message>
    <message>
        <source>game style</source>
        <translation>oyun tipi</translation>
    </message>
    <message>
        <source>human vs human</source>
        <translation>insan vs insan</translation>
    </message>
    <message>
        <source>human vs Kodavci</source>
        <translation>insan vs Kodavci</translation>
    </message>
    <message>
        <source>difficulty level</source>
        <translation>zorluk derecesi</translation>
    </message>
    <message>
        <source>Kodavci calculates</source>
        <translation>Kodavci hesaplasın</translation>
    </message>
    <message>
        <source>reset scores</source>
        <translation>skoru sıfırla</translation>
    </message>
    <message>
        <source>start!</source>
        <translation>başla!</translation>
    </message>
    <message>
        <source>create it randomly!</source>
        <translation>at kafadan bi sayı</translation>
    </message>
    <message>
        <source>first player&apos;s secret code</source>
        <translation>birinci oyuncunun gizli sayısı</translation>
    </message>
    <message>
        <source>second player&apos;s secret code</source>
        <translation>ikinci oyuncunun gizli sayısı</translation>
    </message>
</context>
<context>
    <name>kodavci::Thakkindaform</name>
    <message>
        <source>Bulls and cows for one or two players.

Find the four different digits of the other side&apos;s code: &quot;+&quot; is a right digit in the right place, &quot;-&quot; a right digit in a wrong place.</source>
        <translation>Bir ya da iki kişilik sayı bulmaca oyunu.

Karşı tarafın dört farklı rakamlı sayısını bulun: &quot;+&quot; doğru basamaktaki doğru rakam, &quot;-&quot; yanlış basamaktaki doğru rakamdır.</translation>
    </message>
</context>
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
    <message>
        <source>Cannot wait for a connection on port %1.</source>
        <translation>%1 numaralı kapıda bağlantı beklenemiyor.</translation>
    </message>
</context>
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

<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="tr_TR" sourcelanguage="en">
<context>
    <name>kodavci::BoardView</name>
    <message>
        <source>guess %1: %2, %3 plus, %4 minus</source>
        <translation>tahmin %1: %2, %3 artı, %4 eksi</translation>
    </message>
</context>
<context>
    <name>kodavci::Announcer</name>
    <message>
        <source>The opponent wrote: %1</source>
        <translation>Rakip yazdı: %1</translation>
    </message>
    <message>
        <source>%1 new lines, the newest: %2</source>
        <translation>%1 yeni satır, en yenisi: %2</translation>
    </message>
</context>
<context>
    <name>kodavci::MatchController</name>
    <message>
        <source>Match left unscored, nothing counted: press F2 to start a new one.</source>
        <translation>Oyun puanlanmadan bırakıldı, hiçbir şey sayılmadı: yeni bir oyun için F2'ye basın.</translation>
    </message>
    <message>
        <source>You lost: your answers to my guesses contradict each other, so no code fits them all.

The Review (Game &gt; Review) names the answers that cannot all be right.

Press F2 to start a new game.</source>
        <translation>Kaybettiniz: tahminlerime verdiğiniz cevaplar birbiriyle çelişiyor, hiçbir sayı hepsine uymuyor.

Maç analizi (Oyun &gt; Maç analizi) birlikte doğru olamayacak cevapları gösteriyor.

Üzülmeyin, yeniden başlamak için F2 tuşlayın.</translation>
    </message>
    <message>
        <source>You gave up. Kodavci's code was %1.</source>
        <translation>Pes ettiniz. Kodavci'nin sayısı %1 idi.</translation>
    </message>
    <message>
        <source>Connection lost, no result. Their code was %1.</source>
        <translation>Bağlantı koptu, sonuç yok. Rakibin sayısı %1 idi.</translation>
    </message>
    <message>
        <source>Connection lost, no result.</source>
        <translation>Bağlantı koptu, sonuç yok.</translation>
    </message>
    <message>
        <source>%1: %2 plus, %3 minus</source>
        <translation>%1: %2 artı, %3 eksi</translation>
    </message>
    <message>
        <source>%1 guessed %2: %3 plus, %4 minus</source>
        <translation>%1 tahmin etti: %2, %3 artı, %4 eksi</translation>
    </message>
    <message>
        <source>The opponent guessed %1: %2 plus, %3 minus</source>
        <translation>Rakip tahmin etti: %1, %2 artı, %3 eksi</translation>
    </message>
    <message>
        <source>The match is over.</source>
        <translation>Oyun bitti.</translation>
    </message>
    <message>
        <source>Your turn.</source>
        <translation>Sıra sizde.</translation>
    </message>
    <message>
        <source>Waiting for the opponent&apos;s guess.</source>
        <translation>Rakibin tahmini bekleniyor.</translation>
    </message>
    <message>
        <source>Second player&apos;s turn.</source>
        <translation>Sıra ikinci oyuncuda.</translation>
    </message>
    <message>
        <source>First player&apos;s turn.</source>
        <translation>Sıra birinci oyuncuda.</translation>
    </message>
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
    <message>
        <source>Your opponent started a new match, and the game has been restarted.</source>
        <translation>Rakibiniz yeni bir oyun başlattı ve oyun yeniden başlatıldı.</translation>
    </message>
    <message>
        <source>To play with a new code, start a New Game yourself.</source>
        <translation>Yeni bir kodla oynamak için siz de Yeni Oyun başlatın.</translation>
    </message>
    <message>
        <source>Your opponent connected again, and the game has been restarted.</source>
        <translation>Rakibiniz yeniden bağlandı ve oyun yeniden başlatıldı.</translation>
    </message>
    <message>
        <source>The first player has found the code: the second player has one last guess.</source>
        <translation>Birinci oyuncu sayıyı buldu: ikinci oyuncunun son bir tahmin hakkı var.</translation>
    </message>
    <message>
        <source>The second player has found the code: the first player has one last guess.</source>
        <translation>İkinci oyuncu sayıyı buldu: birinci oyuncunun son bir tahmin hakkı var.</translation>
    </message>
    <message>
        <source>You lost...

The Review (Game &gt; Review) names the answers that cannot all be right.

Press F2 to start a new game.</source>
        <translation>Kaybettiniz...

Maç analizi (Oyun &gt; Maç analizi) birlikte doğru olamayacak cevapları gösteriyor.

Üzülmeyin, yeniden başlamak için F2 tuşlayın.</translation>
    </message>
</context>
<context>
    <name>kodavci::Tkodavciform</name>
    <message>
        <source>No match yet: press F2 to start one.</source>
        <translation>Henüz oyun yok: başlamak için F2'ye basın.</translation>
    </message>
    <message>
        <source>portrait (click or press Space for the next one)</source>
        <translation>portre (sonraki için tıklayın ya da Boşluk'a basın)</translation>
    </message>
    <message>
        <source>Your opponent wrote in the chat window (Internet &gt; Chat!).</source>
        <translation>Rakibiniz sohbet penceresine yazdı (Internet &gt; Sohbet!).</translation>
    </message>
    <message>
        <source>New chat line</source>
        <translation>Yeni sohbet satırı</translation>
    </message>
    <message>
        <source>Your rating, from your results against the computer (Game &gt; Statistics)</source>
        <translation>Bilgisayara karşı sonuçlarınızdan çıkan puanınız (Oyun &gt; Tarih)</translation>
    </message>
    <message>
        <source>&amp;New Game</source>
        <translation>&amp;Yeni Oyun</translation>
    </message>
    <message>
        <source>C&amp;hat!</source>
        <translation>&amp;Sohbet!</translation>
    </message>
    <message>
        <source>C&amp;hat! (a new line)</source>
        <translation>&amp;Sohbet! (yeni satır)</translation>
    </message>
    <message>
        <source>Review</source>
        <comment>the button beside New Game</comment>
        <translation>Analiz</translation>
    </message>
    <message>
        <source>no guess expected now</source>
        <translation>şu an tahmin beklenmiyor</translation>
    </message>
    <message>
        <source>Re&amp;view</source>
        <translation>&amp;Maç analizi</translation>
    </message>
    <message>
        <source>Give &amp;up</source>
        <translation>&amp;Pes et</translation>
    </message>
    <message>
        <source>review of the last match</source>
        <translation>son maçın analizi</translation>
    </message>
    <message>
        <source>&amp;Game</source>
        <translation>&amp;Oyun</translation>
    </message>
    <message>
        <source>New Game</source>
        <translation>Yeni Oyun</translation>
    </message>
    <message>
        <source>&amp;Statistics</source>
        <translation>&amp;Tarih</translation>
    </message>
    <message>
        <source>&amp;Ran Tan Plan</source>
        <translation>&amp;Rin Tin Tin</translation>
    </message>
    <message>
        <source>&amp;Language</source>
        <translation>&amp;Lisan</translation>
    </message>
    <message>
        <source>&amp;Quit</source>
        <translation>Çı&amp;kış</translation>
    </message>
    <message>
        <source>&amp;Listen</source>
        <translation>&amp;Bağlantı bekle</translation>
    </message>
    <message>
        <source>&amp;Connect..</source>
        <translation>Bağla&amp;n...</translation>
    </message>
    <message>
        <source>&amp;Disconnect</source>
        <translation>Bağlantıyı &amp;kes</translation>
    </message>
    <message>
        <source>My &amp;IP Address..</source>
        <translation>&amp;IP Adresim...</translation>
    </message>
    <message>
        <source>Chat!</source>
        <translation>Sohbet!</translation>
    </message>
    <message>
        <source>&amp;Help</source>
        <translation>&amp;Yardım</translation>
    </message>
    <message>
        <source>&amp;About...</source>
        <translation>&amp;Hakkında...</translation>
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
    <message>
        <source>Ask the &amp;router to open the port</source>
        <translation>&amp;Yönlendiriciden portu açmasını iste</translation>
    </message>
</context>
<context>
    <name>kodavci::Tyenioyunformu</name>
    <message>
        <source>draw the first player&apos;s secret code at random</source>
        <translation>birinci oyuncunun gizli sayısını rastgele seç</translation>
    </message>
    <message>
        <source>draw the second player&apos;s secret code at random</source>
        <translation>ikinci oyuncunun gizli sayısını rastgele seç</translation>
    </message>
    <message>
        <source>picture of the first player&apos;s secret code</source>
        <translation>birinci oyuncunun gizli sayısının resmi</translation>
    </message>
    <message>
        <source>picture of the second player&apos;s secret code</source>
        <translation>ikinci oyuncunun gizli sayısının resmi</translation>
    </message>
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
        <source>the program&apos;s icon</source>
        <translation>programın simgesi</translation>
    </message>
    <message>
        <source>Bulls and cows for one or two players.

Find the four different digits of the other side&apos;s code: &quot;+&quot; is a right digit in the right place, &quot;-&quot; a right digit in a wrong place.</source>
        <translation>Bir ya da iki kişilik sayı bulmaca oyunu.

Karşı tarafın dört farklı rakamlı sayısını bulun: &quot;+&quot; doğru basamaktaki doğru rakam, &quot;-&quot; yanlış basamaktaki doğru rakamdır.</translation>
    </message>
    <message>
        <source>No web browser could be opened. The web site is at:
%1</source>
        <translation>Web tarayıcısı açılamadı. Web sitesinin adresi:
%1</translation>
    </message>
</context>
<context>
    <name>kodavci::ConnectionManager</name>
    <message>
        <source>Disconnected: the opponent has not read what was sent for too long.</source>
        <translation>Bağlantı kesildi: rakip, gönderilenleri uzun süredir okumuyor.</translation>
    </message>
    <message>
        <source>Not listening: port %1 could not be opened.</source>
        <translation>Bağlantı beklenmiyor: %1 numaralı port açılamadı.</translation>
    </message>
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
        <source>Not an address to connect to: %1</source>
        <translation>Bağlanılacak bir adres değil: %1</translation>
    </message>
    <message>
        <source>Cannot wait for a connection on port %1.</source>
        <translation>%1 numaralı kapıda bağlantı beklenemiyor.</translation>
    </message>
    <message>
        <source>That game did not answer (it may have closed).</source>
        <translation>O oyun yanıt vermedi (kapanmış olabilir).</translation>
    </message>
    <message>
        <source>Listening Mode On. </source>
        <translation>Bağlantı bekleniyor. </translation>
    </message>
    <message>
        <source> or %1</source>
        <translation> ya da %1</translation>
    </message>
    <message>
        <source>Listening Mode On. Give your friend %1. Home network: %2</source>
        <translation>Bağlantı bekleniyor. Arkadaşınıza verin: %1. Ev ağı: %2</translation>
    </message>
    <message>
        <source>Listening Mode On. Asking your router to open port %1... Home network: %2</source>
        <translation>Bağlantı bekleniyor. Yönlendiricinizden %1 portunu açması isteniyor... Ev ağı: %2</translation>
    </message>
    <message>
        <source>Home network: %1</source>
        <translation>Ev ağı: %1</translation>
    </message>
    <message>
        <source>Over IPv6: %1 (opened in the router&apos;s firewall).</source>
        <translation>IPv6 üzerinden: %1 (yönlendiricinin güvenlik duvarında açıldı).</translation>
    </message>
    <message>
        <source>opened by %1 until listening stops</source>
        <translation>%1 ile açıldı, bekleme bitince kapanır</translation>
    </message>
    <message>
        <source>opened by %1</source>
        <translation>%1 ile açıldı</translation>
    </message>
    <message>
        <source>port %1 was taken</source>
        <translation>%1 portu başka bir bilgisayarda</translation>
    </message>
    <message>
        <source>Your router is behind another NAT (your provider&apos;s or a second router): friends cannot reach you here. Let your friend listen and you connect.</source>
        <translation>Yönlendiriciniz başka bir NAT&apos;ın arkasında (servis sağlayıcınızın ya da ikinci bir yönlendiricinin): arkadaşlarınız size buradan ulaşamaz. Arkadaşınız bağlantı beklesin, siz bağlanın.</translation>
    </message>
    <message>
        <source>Your router gives port %1 to another computer and opened no other: forward a free TCP port to %2 in your router, or let your friend listen and you connect.</source>
        <translation>Yönlendiriciniz %1 portunu başka bir bilgisayara vermiş ve başka port açmadı: yönlendiricinizde boş bir TCP portunu %2 adresine yönlendirin ya da arkadaşınız bağlantı beklesin, siz bağlanın.</translation>
    </message>
    <message>
        <source>Your router refused to open port %1 (%3): forward TCP port %1 to %2 in your router, or let your friend listen and you connect.</source>
        <translation>Yönlendiriciniz %1 portunu açmayı reddetti (%3): yönlendiricinizde TCP %1 portunu %2 adresine yönlendirin ya da arkadaşınız bağlantı beklesin, siz bağlanın.</translation>
    </message>
    <message>
        <source>No router answered: forward TCP port %1 to %2 in your router, or let your friend listen and you connect.</source>
        <translation>Hiçbir yönlendirici yanıt vermedi: yönlendiricinizde TCP %1 portunu %2 adresine yönlendirin ya da arkadaşınız bağlantı beklesin, siz bağlanın.</translation>
    </message>
    <message>
        <source>Give this address to your friend (%1).</source>
        <translation>Bu adresi arkadaşınıza verin (%1).</translation>
    </message>
    <message>
        <source>Asking your router to open port %1...</source>
        <translation>Yönlendiricinizden %1 portunu açması isteniyor...</translation>
    </message>
    <message>
        <source>This computer is on no network: connect it to one, then listen again.</source>
        <translation>Bu bilgisayar hiçbir ağa bağlı değil: bir ağa bağlayın, sonra yeniden bağlantı bekleyin.</translation>
    </message>
    <message>
        <source>This computer is on no network.</source>
        <translation>Bu bilgisayar hiçbir ağa bağlı değil.</translation>
    </message>
    <message>
        <source>%1 is an address of your home network: a friend elsewhere can connect only if your router forwards TCP port %2 to it.</source>
        <translation>%1 ev ağınızın bir adresidir: başka yerdeki bir arkadaşınız ancak yönlendiriciniz TCP %2 portunu bu adrese yönlendirirse bağlanabilir.</translation>
    </message>
    <message>
        <source>That is not a Kodavci game.</source>
        <translation>Bu bir Kodavci oyunu değil.</translation>
    </message>
    <message>
        <source>If your friend is waiting for you, choose Connect in the Internet menu.</source>
        <translation>Arkadaşınız sizi bekliyorsa Internet menüsünden Bağlan'ı seçin.</translation>
    </message>
    <message>
        <source>Connected over XMPP: %1</source>
        <translation>XMPP üzerinden bağlandı: %1</translation>
    </message>
</context>
<context>
    <name>kodavci::XmppRoad</name>
    <message>
        <source>No network: the XMPP server cannot be reached.</source>
        <translation>Ağ yok: XMPP sunucusuna ulaşılamıyor.</translation>
    </message>
    <message>
        <source>XMPP server not found: %1.</source>
        <translation>XMPP sunucusu bulunamadı: %1.</translation>
    </message>
    <message>
        <source>The certificate of %1 is not valid for that server; the connection was refused.</source>
        <translation>%1 sunucusunun sertifikası bu sunucu için geçerli değil; bağlantı reddedildi.</translation>
    </message>
    <message>
        <source>Wrong password for this XMPP account.</source>
        <translation>Bu XMPP hesabının parolası yanlış.</translation>
    </message>
    <message>
        <source>This XMPP account is already in use by another copy of the game.</source>
        <translation>Bu XMPP hesabı oyunun başka bir kopyası tarafından kullanılıyor.</translation>
    </message>
    <message>
        <source>%1 refused to create the account.</source>
        <translation>%1 hesabı oluşturmayı reddetti.</translation>
    </message>
    <message>
        <source>The XMPP server %1 did not answer in time.</source>
        <translation>%1 XMPP sunucusu zamanında yanıt vermedi.</translation>
    </message>
    <message>
        <source>Connection to the XMPP server %1 lost.</source>
        <translation>%1 XMPP sunucusuyla bağlantı koptu.</translation>
    </message>
    <message>
        <source>The lobby %1 does not exist or is locked.</source>
        <translation>%1 lobisi yok ya da kilitli.</translation>
    </message>
    <message>
        <source>You were removed from the lobby %1.</source>
        <translation>%1 lobisinden çıkarıldınız.</translation>
    </message>
    <message>
        <source>You are banned from the lobby %1.</source>
        <translation>%1 lobisine girmeniz yasaklandı.</translation>
    </message>
    <message>
        <source>This nickname is already taken in the lobby %1.</source>
        <translation>Bu takma ad %1 lobisinde zaten kullanılıyor.</translation>
    </message>
    <message>
        <source>The lobby %1 did not let you in.</source>
        <translation>%1 lobisi sizi içeri almadı.</translation>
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
    <message>
        <source>Plus and minus make at most 4.</source>
        <translation>Artı ile eksi en fazla 4 eder.</translation>
    </message>
    <message>
        <source>No number gives 3 plus and 1 minus.</source>
        <translation>3 artı 1 eksi veren bir sayı yoktur.</translation>
    </message>
</context>
<context>
    <name>kodavci::ReviewWindow</name>
    <message>
        <source>1 guess: %1 best, %2 good, %3 weak, %4 wasted.</source>
        <translation>1 tahmin: %1 en iyi, %2 iyi, %3 zayıf, %4 boşa.</translation>
    </message>
    <message>
        <source>boards of the last match</source>
        <translation>son oyunun tahtaları</translation>
    </message>
    <message>
        <source>before</source>
        <translation>önce</translation>
    </message>
    <message>
        <source>after</source>
        <translation>sonra</translation>
    </message>
    <message>
        <source>best leaves</source>
        <translation>en iyinin bıraktığı</translation>
    </message>
    <message>
        <source>played leaves</source>
        <translation>oynananın bıraktığı</translation>
    </message>
    <message>
        <source>Kodavci weighed</source>
        <translation>Kodavci'nin tarttığı</translation>
    </message>
    <message>
        <source>codes still possible before the guess</source>
        <translation>tahminden önce hâlâ olası sayılar</translation>
    </message>
    <message>
        <source>codes still possible after its answer</source>
        <translation>cevabından sonra hâlâ olası sayılar</translation>
    </message>
    <message>
        <source>the guess that leaves the fewest codes at worst</source>
        <translation>en kötü durumda en az sayı bırakan tahmin</translation>
    </message>
    <message>
        <source>codes the best guess leaves at worst / on average</source>
        <translation>en iyi tahminin en kötü durumda / ortalamada bıraktığı sayılar</translation>
    </message>
    <message>
        <source>codes the played guess leaves at worst / on average</source>
        <translation>oynanan tahminin en kötü durumda / ortalamada bıraktığı sayılar</translation>
    </message>
    <message>
        <source>best, good, weak or wasted</source>
        <translation>en iyi, iyi, zayıf ya da boşa</translation>
    </message>
    <message>
        <source>codes the computer's level still weighed when it chose the guess</source>
        <translation>bilgisayarın seviyesinin tahmini seçerken hâlâ tarttığı sayılar</translation>
    </message>
    <message>
        <source>"Kodavci weighed" is how many codes its level still weighed when it chose the guess; the stronger the level, the closer it stays to the codes its answers allow.</source>
        <translation>"Kodavci'nin tarttığı", tahmini seçerken seviyesinin hâlâ hesaba kattığı sayıların adedidir; seviye güçlendikçe cevapların izin verdiği sayılara daha çok yaklaşır.</translation>
    </message>
    <message>
        <source>Your guesses</source>
        <translation>Sizin tahminleriniz</translation>
    </message>
    <message>
        <source>Kodavci's guesses</source>
        <translation>Kodavci'nin tahminleri</translation>
    </message>
    <message>
        <source>First player's guesses</source>
        <translation>Birinci oyuncunun tahminleri</translation>
    </message>
    <message>
        <source>Second player's guesses</source>
        <translation>İkinci oyuncunun tahminleri</translation>
    </message>
    <message>
        <source>Our guesses</source>
        <translation>Bizim tahminlerimiz</translation>
    </message>
    <message>
        <source>Our opponent's guesses</source>
        <translation>Rakibimizin tahminleri</translation>
    </message>
    <message>
        <source>Review</source>
        <translation>Maç analizi</translation>
    </message>
    <message>
        <source>What each guess of the last match told its player, beside the best guess at that point: the codes still possible after it, and how many a guess leaves at worst and on average.</source>
        <translation>Son maçtaki her tahminin oyuncusuna ne söylediği ve o anki en iyi tahmin: tahminden sonra hâlâ olası sayılar ve bir tahminin en kötü durumda ve ortalamada kaç sayı bıraktığı.</translation>
    </message>
    <message>
        <source>#</source>
        <translation>#</translation>
    </message>
    <message>
        <source>guess</source>
        <translation>tahmin</translation>
    </message>
    <message>
        <source>answer</source>
        <translation>cevap</translation>
    </message>
    <message>
        <source>best guess</source>
        <translation>en iyi tahmin</translation>
    </message>
    <message>
        <source>verdict</source>
        <translation>karar</translation>
    </message>
    <message>
        <source>review table</source>
        <translation>analiz tablosu</translation>
    </message>
    <message>
        <source>The code you were &amp;hiding:</source>
        <translation>&amp;Tuttuğunuz sayı:</translation>
    </message>
    <message>
        <source>&amp;Check my answers</source>
        <translation>&amp;Cevaplarımı denetle</translation>
    </message>
    <message>
        <source>the code you were hiding</source>
        <translation>tuttuğunuz sayı</translation>
    </message>
    <message>
        <source>best</source>
        <translation>en iyi</translation>
    </message>
    <message>
        <source>good</source>
        <translation>iyi</translation>
    </message>
    <message>
        <source>weak</source>
        <translation>zayıf</translation>
    </message>
    <message>
        <source>wasted</source>
        <translation>boşa</translation>
    </message>
    <message>
        <source>No guesses on this board.</source>
        <translation>Bu tahtada tahmin yok.</translation>
    </message>
    <message>
        <source>After the answer to guess %1 no code fits every answer.</source>
        <translation>%1. tahminin cevabından sonra hiçbir sayı bütün cevaplara uymuyor.</translation>
    </message>
    <message>
        <source>%1 guesses: %2 best, %3 good, %4 weak, %5 wasted.</source>
        <translation>%1 tahmin: %2 en iyi, %3 iyi, %4 zayıf, %5 boşa.</translation>
    </message>
    <message>
        <source> and </source>
        <translation> ve </translation>
    </message>
    <message>
        <source>Your answer to guess %1 cannot be right.</source>
        <translation>%1. tahmine verdiğiniz cevap doğru olamaz.</translation>
    </message>
    <message>
        <source>Your answers to guesses %1 cannot both be right.</source>
        <translation>%1. tahminlere verdiğiniz cevapların ikisi birden doğru olamaz.</translation>
    </message>
    <message>
        <source>Your answers to guesses %1 cannot all be right.</source>
        <translation>%1. tahminlere verdiğiniz cevapların hepsi birden doğru olamaz.</translation>
    </message>
    <message>
        <source>Guess %1: you answered %2, it should have been %3.</source>
        <translation>%1. tahmin: %2 dediniz, %3 olmalıydı.</translation>
    </message>
    <message>
        <source>Every answer was right for %1.</source>
        <translation>%1 için bütün cevaplar doğruydu.</translation>
    </message>
</context>
<context>
    <name>kodavci::ReviewChart</name>
    <message>
        <source>codes left after each guess</source>
        <translation>her tahminden sonra kalan sayılar</translation>
    </message>
    <message>
        <source>best guesses</source>
        <translation>en iyi tahminler</translation>
    </message>
    <message>
        <source>played</source>
        <translation>oynanan</translation>
    </message>
</context>
<context>
    <name>kodavci::ColourSquare</name>
    <message>
        <source>white</source>
        <translation>beyaz</translation>
    </message>
    <message>
        <source>green</source>
        <translation>yeşil</translation>
    </message>
    <message>
        <source>light blue</source>
        <translation>açık mavi</translation>
    </message>
    <message>
        <source>purple</source>
        <translation>mor</translation>
    </message>
    <message>
        <source>yellow</source>
        <translation>sarı</translation>
    </message>
    <message>
        <source>red</source>
        <translation>kırmızı</translation>
    </message>
</context>
<context>
    <name>kodavci::Ttarihform</name>
    <message>
        <source>Clear all results? Every win and loss goes back to 0.</source>
        <translation>Tüm sonuçlar silinsin mi? Her galibiyet ve yenilgi 0&apos;a döner.</translation>
    </message>
</context>
<context>
    <name>StatisticsStore</name>
    <message>
        <source>The statistics are not being saved: writing %1 failed.</source>
        <translation>İstatistikler kaydedilmiyor: %1 yazılırken hata oluştu.</translation>
    </message>
    <message>
        <source>The statistics are not being saved: %1 belongs to another user.</source>
        <translation>İstatistikler kaydedilmiyor: %1 başka bir kullanıcıya ait.</translation>
    </message>
    <message>
        <source>The statistics are not being saved: other users may write in %1.</source>
        <translation>İstatistikler kaydedilmiyor: %1 içine başka kullanıcılar da yazabiliyor.</translation>
    </message>
    <message>
        <source>The statistics are not being saved: another copy of the game holds %1.</source>
        <translation>İstatistikler kaydedilmiyor: %1 oyunun başka bir kopyasının elinde.</translation>
    </message>
    <message>
        <source>The statistics are not being saved: %1 is not a file, and the lock cannot be made there.</source>
        <translation>İstatistikler kaydedilmiyor: %1 bir dosya değil, kilit orada oluşturulamaz.</translation>
    </message>
    <message>
        <source>The statistics are not being saved: %1 may not be written.</source>
        <translation>İstatistikler kaydedilmiyor: %1 yazılamıyor.</translation>
    </message>
    <message>
        <source>The statistics are not being saved: %1 is not a file.</source>
        <translation>İstatistikler kaydedilmiyor: %1 bir dosya değil.</translation>
    </message>
    <message>
        <source>The statistics are not being saved: the folder %1 could not be made.</source>
        <translation>İstatistikler kaydedilmiyor: %1 klasörü oluşturulamadı.</translation>
    </message>
    <message>
        <source>The statistics are not being saved: %1 is a link that belongs to another user.</source>
        <translation>İstatistikler kaydedilmiyor: %1 başka bir kullanıcıya ait bir bağlantı.</translation>
    </message>
    <message>
        <source>The statistics are not being saved: %1 is a link to a file of another user.</source>
        <translation>İstatistikler kaydedilmiyor: %1 başka bir kullanıcının dosyasına giden bir bağlantı.</translation>
    </message>
    <message>
        <source>The statistics are not being saved: %1 is a link to a file that does not exist.</source>
        <translation>İstatistikler kaydedilmiyor: %1 var olmayan bir dosyaya giden bir bağlantı.</translation>
    </message>
    <message>
        <source>The statistics are not being saved: %1 is a link, and the lock made there would replace what it points to.</source>
        <translation>İstatistikler kaydedilmiyor: %1 bir bağlantı ve orada yapılacak kilit, bağlantının gösterdiği şeyin yerini alırdı.</translation>
    </message>
    <message>
        <source>The statistics are not being saved: the damaged file %1 could not be set aside.</source>
        <translation>İstatistikler kaydedilmiyor: bozuk %1 dosyası kenara alınamadı.</translation>
    </message>
    <message>
        <source>The statistics file was damaged and has been set aside as %1; your statistics are kept.</source>
        <translation>İstatistik dosyası bozulmuştu ve %1 olarak kenara alındı; istatistikleriniz korunuyor.</translation>
    </message>
    <message>
        <source>The statistics file was damaged and has been set aside as %1; no statistics could be read from it, so they start from zero.</source>
        <translation>İstatistik dosyası bozulmuştu ve %1 olarak kenara alındı; içinden hiçbir istatistik okunamadı, bu yüzden istatistikler sıfırdan başlıyor.</translation>
    </message>
    <message>
        <source>The statistics file was far larger than the game ever writes and has been set aside as %1; your statistics are kept.</source>
        <translation>İstatistik dosyası oyunun yazabileceğinden çok daha büyüktü ve %1 olarak kenara alındı; istatistikleriniz korunuyor.</translation>
    </message>
    <message>
        <source>The statistics file was far larger than the game ever writes and has been set aside as %1; no statistics could be read from it, so they start from zero.</source>
        <translation>İstatistik dosyası oyunun yazabileceğinden çok daha büyüktü ve %1 olarak kenara alındı; içinden hiçbir istatistik okunamadı, bu yüzden istatistikler sıfırdan başlıyor.</translation>
    </message>
</context>
<context>
    <name>kodavci::HelpWindow</name>
    <message>
        <source>Help</source>
        <translation>Yardım</translation>
    </message>
</context>
<context>
    <name>kodavci::ConnectDialog</name>
    <message>
        <source>Games on this network</source>
        <translation>Bu ağdaki oyunlar</translation>
    </message>
    <message>
        <source>%1 — %2 (this computer)</source>
        <translation>%1 — %2 (bu bilgisayar)</translation>
    </message>
    <message>
        <source>%1 — %2</source>
        <translation>%1 — %2</translation>
    </message>
    <message>
        <source>Games on this network cannot be listed on this computer (Avahi is not running). Type the address of the computer to connect to.</source>
        <translation>Bu bilgisayarda ağdaki oyunlar listelenemiyor (Avahi çalışmıyor). Bağlanılacak bilgisayarın adresini yazın.</translation>
    </message>
    <message>
        <source>Games on this network:</source>
        <translation>Bu ağdaki oyunlar:</translation>
    </message>
    <message>
        <source>Looking for games on this network…</source>
        <translation>Bu ağdaki oyunlar aranıyor…</translation>
    </message>
    <message>
        <source>No games found on this network. Type the address of the computer to connect to.</source>
        <translation>Bu ağda oyun bulunamadı. Bağlanılacak bilgisayarın adresini yazın.</translation>
    </message>
    <message>
        <source>Type the address of the computer to connect to, or pick a game.</source>
        <translation>Bağlanılacak bilgisayarın adresini yazın ya da bir oyun seçin.</translation>
    </message>
    <message>
        <source>Type the address of the computer to connect to.</source>
        <translation>Bağlanılacak bilgisayarın adresini yazın.</translation>
    </message>
</context>
<context>
    <name>kodavci::MyAddressDialog</name>
    <message>
        <source>My IP Address</source>
        <translation>IP Adresim</translation>
    </message>
    <message>
        <source>Your addresses</source>
        <translation>Adresleriniz</translation>
    </message>
    <message>
        <source>&amp;Copy</source>
        <translation>&amp;Kopyala</translation>
    </message>
    <message>
        <source>&amp;Copy %1</source>
        <translation>%1 &amp;kopyala</translation>
    </message>
    <message>
        <source>Puts %1 on the clipboard</source>
        <translation>%1 adresini panoya koyar</translation>
    </message>
    <message>
        <source>Copied</source>
        <translation>Kopyalandı</translation>
    </message>
</context>
<context>
    <name>kodavci::CheckCodeBox</name>
    <message>
        <source>Check code</source>
        <translation>Kontrol kodu</translation>
    </message>
    <message>
        <source>Your opponent sees the same six digits. Read them to each other: other digits mean someone sits between you.</source>
        <translation>Rakibiniz de aynı altı rakamı görüyor. Birbirinize okuyun: rakamlar farklıysa aranızda biri var demektir.</translation>
    </message>
    <message>
        <source>check code %1</source>
        <translation>kontrol kodu %1</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Kapat</translation>
    </message>
</context>
<context>
    <name>kodavci::InvitationBox</name>
    <message>
        <source>%1 invites you to a match.</source>
        <translation>%1 sizi bir maça davet ediyor.</translation>
    </message>
    <message>
        <source>%1 in the lobby invites you to a match.</source>
        <translation>Lobideki %1 sizi bir maça davet ediyor.</translation>
    </message>
    <message>
        <source>Invitation</source>
        <translation>Davet</translation>
    </message>
    <message>
        <source>&amp;Accept</source>
        <translation>&amp;Kabul et</translation>
    </message>
    <message>
        <source>&amp;Decline</source>
        <translation>&amp;Reddet</translation>
    </message>
</context>
<context>
    <name>kodavci::LobbyModel</name>
    <message>
        <source>open for a match</source>
        <translation>maça açık</translation>
    </message>
    <message>
        <source>looking for an opponent</source>
        <translation>rakip arıyor</translation>
    </message>
    <message>
        <source>playing</source>
        <translation>oynuyor</translation>
    </message>
    <message>
        <source>%1 (you)</source>
        <translation>%1 (siz)</translation>
    </message>
    <message>
        <source>Player</source>
        <translation>Oyuncu</translation>
    </message>
    <message>
        <source>State</source>
        <translation>Durum</translation>
    </message>
    <message>
        <source>Rating</source>
        <translation>Puan</translation>
    </message>
</context>
<context>
    <name>kodavci::LobbyWindow</name>
    <message>
        <source>Lobby</source>
        <translation>Lobi</translation>
    </message>
    <message>
        <source>Your &amp;name in the room:</source>
        <translation>Odadaki &amp;adınız:</translation>
    </message>
    <message>
        <source>your name in the room</source>
        <translation>odadaki adınız</translation>
    </message>
    <message>
        <source>&amp;Join</source>
        <translation>&amp;Katıl</translation>
    </message>
    <message>
        <source>&amp;Leave</source>
        <translation>A&amp;yrıl</translation>
    </message>
    <message>
        <source>&amp;Players (Enter on a row invites that player):</source>
        <translation>&amp;Oyuncular (bir satırda Enter o oyuncuyu davet eder):</translation>
    </message>
    <message>
        <source>players in the lobby</source>
        <translation>lobideki oyuncular</translation>
    </message>
    <message>
        <source>&amp;Invite</source>
        <translation>&amp;Davet et</translation>
    </message>
    <message>
        <source>&amp;Find me an opponent</source>
        <translation>Bana bir &amp;rakip bul</translation>
    </message>
    <message>
        <source>Room &amp;chat:</source>
        <translation>Oda &amp;sohbeti:</translation>
    </message>
    <message>
        <source>room chat</source>
        <translation>oda sohbeti</translation>
    </message>
    <message>
        <source>your line for the room</source>
        <translation>odaya yazacağınız satır</translation>
    </message>
    <message>
        <source>&amp;Say</source>
        <translation>&amp;Yaz</translation>
    </message>
    <message>
        <source>%1: %2</source>
        <translation>%1: %2</translation>
    </message>
    <message>
        <source>%1 entered the lobby.</source>
        <translation>%1 lobiye girdi.</translation>
    </message>
    <message>
        <source>Players entered the lobby: %1.</source>
        <translation>Lobiye giren oyuncular: %1.</translation>
    </message>
    <message>
        <source>%1 left the lobby.</source>
        <translation>%1 lobiden ayrıldı.</translation>
    </message>
    <message>
        <source>Players left the lobby: %1.</source>
        <translation>Lobiden ayrılan oyuncular: %1.</translation>
    </message>
</context>
<context>
    <name>kodavci::XmppAccountDialog</name>
    <message>
        <source>XMPP account</source>
        <translation>XMPP hesabı</translation>
    </message>
    <message>
        <source>&amp;Address:</source>
        <translation>&amp;Adres:</translation>
    </message>
    <message>
        <source>XMPP address (user@server)</source>
        <translation>XMPP adresi (kullanıcı@sunucu)</translation>
    </message>
    <message>
        <source>&amp;Password:</source>
        <translation>&amp;Parola:</translation>
    </message>
    <message>
        <source>password</source>
        <translation>parola</translation>
    </message>
    <message>
        <source>&amp;remember the password</source>
        <translation>Parolayı &amp;hatırla</translation>
    </message>
    <message>
        <source>&amp;Create this account on the server</source>
        <translation>Bu hesabı sunucuda &amp;oluştur</translation>
    </message>
    <message>
        <source>Lobby &amp;room:</source>
        <translation>Lobi &amp;odası:</translation>
    </message>
    <message>
        <source>address of the lobby room</source>
        <translation>lobi odasının adresi</translation>
    </message>
    <message>
        <source>&amp;Log in</source>
        <translation>&amp;Giriş yap</translation>
    </message>
    <message>
        <source>Log &amp;out</source>
        <translation>Çı&amp;kış yap</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Kapat</translation>
    </message>
    <message>
        <source>Not logged in.</source>
        <translation>Giriş yapılmadı.</translation>
    </message>
    <message>
        <source>Logging in…</source>
        <translation>Giriş yapılıyor…</translation>
    </message>
    <message>
        <source>Logged in as %1.</source>
        <translation>%1 olarak giriş yapıldı.</translation>
    </message>
    <message>
        <source>The connection to the server was lost; connecting again…</source>
        <translation>Sunucuyla bağlantı koptu; yeniden bağlanılıyor…</translation>
    </message>
    <message>
        <source>Enter the address as user@server.</source>
        <translation>Adresi kullanıcı@sunucu biçiminde girin.</translation>
    </message>
    <message>
        <source>Enter the password.</source>
        <translation>Parolayı girin.</translation>
    </message>
</context>
<context>
    <name>kodavci::XmppInviteDialog</name>
    <message>
        <source>Invite</source>
        <translation>Davet et</translation>
    </message>
    <message>
        <source>Your friend&apos;s XMPP &amp;address:</source>
        <translation>Arkadaşınızın XMPP &amp;adresi:</translation>
    </message>
    <message>
        <source>friend&apos;s XMPP address</source>
        <translation>arkadaşınızın XMPP adresi</translation>
    </message>
    <message>
        <source>&amp;Invite</source>
        <translation>&amp;Davet et</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Kapat</translation>
    </message>
    <message>
        <source>Enter your friend&apos;s address as user@server.</source>
        <translation>Arkadaşınızın adresini kullanıcı@sunucu biçiminde girin.</translation>
    </message>
</context>
<context>
    <name>kodavci::XmppScreens</name>
    <message>
        <source>&amp;XMPP account…</source>
        <translation>&amp;XMPP hesabı…</translation>
    </message>
    <message>
        <source>In&amp;vite…</source>
        <translation>Da&amp;vet et…</translation>
    </message>
    <message>
        <source>L&amp;obby…</source>
        <translation>L&amp;obi…</translation>
    </message>
    <message>
        <source>%1 withdrew the invitation.</source>
        <translation>%1 davetini geri aldı.</translation>
    </message>
    <message>
        <source>%1 declined.</source>
        <translation>%1 reddetti.</translation>
    </message>
    <message>
        <source>%1 is busy with another invitation or a match.</source>
        <translation>%1 başka bir davetle ya da maçla meşgul.</translation>
    </message>
    <message>
        <source>%1 did not answer.</source>
        <translation>%1 cevap vermedi.</translation>
    </message>
    <message>
        <source>In the lobby %1.</source>
        <translation>%1 lobisindesiniz.</translation>
    </message>
    <message>
        <source>Logged in as %1.</source>
        <translation>%1 olarak giriş yapıldı.</translation>
    </message>
    <message>
        <source>The connection to the server was lost; connecting again…</source>
        <translation>Sunucuyla bağlantı koptu; yeniden bağlanılıyor…</translation>
    </message>
    <message>
        <source>No keyring on this desktop (no secret service): the password is asked each time.</source>
        <translation>Bu masaüstünde anahtarlık yok (gizli bilgi servisi yok): parola her seferinde sorulur.</translation>
    </message>
    <message>
        <source>The keyring did not keep the password: it is asked next time.</source>
        <translation>Anahtarlık parolayı saklamadı: bir dahaki sefere sorulacak.</translation>
    </message>
    <message>
        <source>Log in to your XMPP account first (Internet &gt; XMPP account…).</source>
        <translation>Önce XMPP hesabınıza giriş yapın (İnternet &gt; XMPP hesabı…).</translation>
    </message>
    <message>
        <source>Invitation sent to %1; waiting for the answer…</source>
        <translation>%1 adresine davet gönderildi; cevap bekleniyor…</translation>
    </message>
    <message>
        <source>Match with %1 from the lobby.</source>
        <translation>Lobiden %1 ile maç.</translation>
    </message>
    <message>
        <source>%1 invites you to a match.</source>
        <translation>%1 sizi bir maça davet ediyor.</translation>
    </message>
    <message>
        <source>Invitation</source>
        <translation>Davet</translation>
    </message>
    <message>
        <source>Sealed match; check code %1.</source>
        <translation>Mühürlü maç; kontrol kodu %1.</translation>
    </message>
    <message>
        <source>Check code: %1.</source>
        <translation>Kontrol kodu: %1.</translation>
    </message>
    <message>
        <source>No lobby room is set. Enter the room&apos;s address under Internet &gt; XMPP account… (such as kodavci-lobby-v1@conference.example.org).</source>
        <translation>Lobi odası ayarlanmamış. Odanın adresini İnternet &gt; XMPP hesabı… altında girin (örneğin kodavci-lobby-v1@conference.example.org).</translation>
    </message>
    <message>
        <source>Lobby room: %1. Choose your name and press Join.</source>
        <translation>Lobi odası: %1. Adınızı seçin ve Katıl&apos;a basın.</translation>
    </message>
    <message>
        <source>Joining %1…</source>
        <translation>%1 odasına katılınıyor…</translation>
    </message>
    <message>
        <source>Looking for an opponent…</source>
        <translation>Rakip aranıyor…</translation>
    </message>
    <message>
        <source>Inviting %1, who is looking for an opponent too…</source>
        <translation>Rakip arayan %1 davet ediliyor…</translation>
    </message>
</context>
<context>
    <name>kodavci::WindowFamily</name>
    <message>
        <source>New chat line</source>
        <translation>Yeni sohbet satırı</translation>
    </message>
    <message>
        <source>Your opponent wrote in the chat window (Internet &gt; Chat!).</source>
        <translation>Rakibiniz sohbet penceresine yazdı (Internet &gt; Sohbet!).</translation>
    </message>
</context>
</TS>

/*
 * Supplies the program's two fixed texts, the help and the version line, as views of string
 * literals. Nothing is put together at run time, so neither function allocates, fails or depends
 * on the other, and they can be called in any order and from any thread. Printing is left to the
 * caller, who picks the stream and checks that the write succeeded. The help is plain text that no
 * code here derives from the options or settings, so an option, default or limit changed elsewhere
 * has to be changed here by hand too. The version comes from the build through a macro.
 */
#include "Usage.h"

#ifndef PREDPOMNILNIK_VERSION
#error "the build names the program's version"
#endif

// The view is of a literal that lives as long as the program, so the caller may keep it and frees
// nothing. Its numbers have to agree with the code and with each other. Statuses 130 and 143 are
// 128 + 2 and 128 + 15, as in TExitStatus. 4k is 4 × 1024 = 4096. The L2 defaults, 256 KiB in
// blocks of 64 B, give 4096 blocks, and 8 ways make that 4096 / 8 = 512 sets. matmul makes four
// accesses per innermost step, so n=128 just reaches the program limit: 4 × 128 × 128 × 128 =
// 8388608.
std::string_view UsageText() {
  // A raw string, so backslashes and line ends are printed as they stand: \n and \xHH in the text
  // on control characters stay readable, and the backslash in the closing example does not join
  // its lines. A closing parenthesis directly followed by a double quote would end the literal
  // early; the reverse order, as after " M ...", is harmless. Descriptions start after 24
  // characters, counted in characters, since size() counts bytes and č takes two in UTF-8. An
  // option that fills those 24, such as --access-list DATOTEKA with its indent, has its
  // description begin on the next line.
  return R"(Uporaba: predpomnilnik-cli [MOŽNOSTI]

Simulira predpomnilnik brez oken in izpiše rezultate: število naslovov, pisanj,
zadetkov in dostopov do pomnilnika, verjetnost zadetka, povprečen čas dostopa,
promet s pomnilnikom, zgrešitve po vrstah (obvezne, kapacitetne, konfliktne),
izrinjene bloke in pisanja nazaj.

Nastavitve:
  --config DATOTEKA     nastavitve iz datoteke (format predpomnilnik-nastavitve);
                        njena sled in seme veljata, če ju ukazna vrstica ne poda;
                        relativna pot do sledi velja od mape datoteke
  --set IME=VREDNOST    ena nastavitev z lastnim imenom, na primer
                        --set CacheSize=4k --set Replacement=rpLFU; velikosti
                        so v bajtih in imajo lahko enoto k, M ali G (4k = 4096,
                        16M = 16777216); sporočila jih pišejo kot okno z
                        nastavitvami (4 kb, dolžino besede in širino vodila v
                        bitih: WordSize=2 je 16 bit);
                        velja po vrsti, za datoteko z nastavitvami
                        Imena: Organization (orDirect, orAssociative,
                        orSetAssociative), Replacement (rpRandom, rpFIFO, rpLFU,
                        rpLRU, rpPLRU, rpSRRIP, rpOPT ali kratko random, fifo,
                        lfu, lru, plru, srrip, opt), WriteHit (mpWriteThrough,
                        mpWriteBack), WriteMiss (mpWriteAllocate,
                        mpWriteAround), AddressPattern (apRandom, apSequential,
                        apSegment), RunMode, CacheSize, MemorySize, BlockSize,
                        WordSize, LineWidth, Sets, Ways, MaxSegSize,
                        WritePercent, StepInterval, AddressCount, MemAccessTime,
                        CacheAccessTime
                        Pozor: rpLRU je zdaj najdlje neuporabljena reža (LRU);
                        reža z najmanj uporabami, ki se je prej imenovala rpLRU,
                        je rpLFU. Datoteke različice 1 se berejo, kot so mišljene.
                        Sets je število setov, od 2 do števila blokov; Ways=N
                        je set asociativni predpomnilnik z N potmi in številom
                        blokov / N seti, ki sledijo velikosti (tudi v --sweep);
                        Ways=1 je orDirect, Ways enako številu blokov
                        orAssociative; Sets in Ways skupaj se morata ujemati
                        Časa dostopa v ns sta besedili, ki se pretvorita šele
                        za povprečje: presledki, nato desetiške števke, lahko s
                        predznakom, ali "$" in šestnajstiške (100, $64); čas 0
                        ali manj izpis text pospremi z opozorilom

Nivoji predpomnilnika:
  --set L2.IME=VREDNOST nastavitev nivoja pod L1 (L2., L3.) ali ukaznega dela
                        razdeljenega L1 (L1I.); brez predpone, z L1. ali L1D.
                        je nastavitev L1 (pri razdeljenem L1 njegovega
                        podatkovnega dela); nivo ima svoje Organization,
                        Replacement, WriteHit, WriteMiss, CacheSize,
                        BlockSize, Sets, Ways in CacheAccessTime, vse drugo
                        (pomnilnik, beseda, vodilo, tok naslovov, čas
                        pomnilnika) velja za vso hierarhijo in predpone nima
                        Vsaka nastavitev nivoja ga ustvari; kar ni podano, je
                        privzeto: L2 256 KiB, 8 poti, rpLRU, mpWriteBack,
                        mpWriteAllocate, 20 ns; L3 4 MiB, 16 poti, rpLRU,
                        mpWriteBack, mpWriteAllocate, 40 ns; blok 64 B ali
                        blok nivoja nad njim, če je večji; z Sets nivo nima
                        privzetih poti; L1I ima nastavitve L1
                        Nivo sprejme od 1 KiB do 1 MiB (L3 je treba zato
                        zmanjšati, na primer L3.CacheSize=1M)
                        L2.CacheSize=0 nivo izpusti, z njim tudi L3 (tudi v
                        --sweep L2.CacheSize=0,64k,256k)
                        Zavrnjeno: L3. brez L2., predpona pri nastavitvi
                        vse hierarhije, L1I. brez sledi
  --set Inclusion=I     non-inclusive (privzeto), inclusive ali exclusive
  --reuse-level L2      z --reuse razdalje v blokih nivoja L1, L2 ali L3
                        (dostopi procesorja); nivo mora imeti vsaka
                        konfiguracija
                        Z nivojem ima vsak zapis json še amat_ns (t1 + m1 × (t2
                        + m2 × tmem × prenosi bloka), m lokalni deleži
                        zgrešitev) in levels [{name, accesses, reads, writes,
                        hits, misses {compulsory, capacity, conflict},
                        local_miss_ratio, global_miss_ratio, evictions,
                        write_backs, back_invalidations, bytes_to_next}];
                        hits so zadetki L1, memory_accesses dostopi do
                        pomnilnika, average_access_time_ns povprečje vseh
                        nivojev; nastavitve nivojev so v settings s
                        predpono (L2.CacheSize); csv ima stolpec za vsako
                        število nivoja (L2.hits), text tabelo nivojev

Dostopi:
  --trace DATOTEKA      dostopi iz sledi namesto generatorja naslovov, vsa sled,
                        razen če --addresses pove manj; naslovi od velikosti
                        pomnilnika naprej se vzamejo po modulu nje in izpis pove,
                        koliko jih je bilo
  --trace-format F      auto (privzeto: po prvi vrstici), access (vrstice
                        "I  0400d7d4,8", " L 0421ba60,4", " S ...", " M ...")
                        ali label (vrstice "0 7ff0a3b8": 0 branje, 1 pisanje,
                        2 ukaz)
  --with-instructions   ukazi (vrstice I, oznaka 2) so branja; sicer se izpustijo
                        (razdeljen L1, L1I., jih vzame sam in pošlje v L1I)
  --access-list DATOTEKA
                        dostopi vaje iz seznama naslovov: en dostop v vrstici ali
                        več, ločenih z vejicami; naslov šestnajstiško (0x1A4,
                        $1A4 ali 1A4h, ki se začne s števko) ali desetiško (420);
                        za presledkom lahko vrsta: R ali B branje, W ali P
                        pisanje (brez nje branje); za # komentar; velikost črk ni
                        pomembna; naslov od velikosti pomnilnika naprej (pri
                        --sweep najmanjše) je napaka, kot vsaka druga, z vrstico
                        in stolpcem, in tek se ne začne
  --access SEZNAM       isti seznam v ukazni vrstici: --access "0x1A4, 0x2B0 W"
  --program IME[:P=V,...]
                        dostopi zanke programa: branje vsakega elementa, ki ga
                        prebere besedilo v C, in pisanje vsake prireditve, po
                        vrsti, brez spremenljivk zanke in ukazov; polja so po
                        vrsticah, eno za drugim od naslova base, vsako od
                        naslednjega večkratnika 64; parametri so desetiški, vsak
                        ima privzeto vrednost:
                        sum: s += a[i] za i = 0, stride, ...; n=1024, stride=1,
                          elem=4, reps=1 (ponovitve), base=0
                        matmul-ijk, matmul-ikj, matmul-jik, matmul-jki,
                          matmul-kij, matmul-kji: C[i][j] += A[i][k] * B[k][j]
                          (bere C, A, B, piše C) z zankami v tem vrstnem redu;
                          n=32, elem=4, base=0
                        transpose: B[j][i] = A[i][j]; n=64, block=0 (brez
                          blokov; sicer bloki block × block), elem=4, base=0
                        conflict: s += a[i] * b[i], b je distance bajtov za a;
                          n=256, distance=4096, elem=4, base=0
                        največ 8388608 dostopov (manj, če --addresses pove manj)
                        na primer --program transpose:n=64,block=8,elem=4
  --addresses N         število dostopov, od 1 do 2^62; privzeto s sledjo vsa
                        sled, z generatorjem nastavitev AddressCount; sled, ki
                        se konča prej, konča tek tam; seznam ali program
                        skrajša, nikoli ne ponovi
  --trace, --access-list, --access in --program se izključujejo; vsaka od njih
  nadomesti sled iz datoteke z nastavitvami
  --seed N              začetno stanje generatorja naključnih števil, od 0 do
                        4294967295; brez njega (in brez semena v datoteki) ga
                        določi ura; izpis vedno pove uporabljeno seme

Primerjava:
  --sweep IME=V1,V2,... vsaka vrednost nastavitve; več možnosti --sweep da vse
                        kombinacije (zadnja se spreminja najhitreje), vse z istim
                        semenom ali sledjo, vzporedno na vseh jedrih; kombinacija,
                        ki je nastavitve ne dopuščajo, ima v izpisu zapis z
                        razlogom
  --shard K/N           le K-ti od N zaporednih delov kombinacij (K od 0 do
                        N - 1), za delo na več računalnikih; zapisi JSON vseh
                        delov, staknjeni po vrsti, so izpis celotnega teka, pri
                        CSV vrstico z imeni stolpcev izpiše le del 0; potrebuje
                        --seed (ali sled brez naključne zamenjave)

Izpis:
  --output text|json|csv
                        text (privzeto): berljivo, po konfiguracijah;
                        json: en objekt v vrstici za vsako konfiguracijo s ključi
                        addresses, writes, hits, memory_accesses, hit_ratio,
                        average_access_time_ns, traffic_bytes (promet s
                        pomnilnikom v bajtih), misses {compulsory, capacity,
                        conflict}, evictions, write_backs, seed, trace, refused,
                        settings {vse nastavitve z lastnimi imeni}; česar ni, je
                        null;
                        csv: po RFC 4180, vrstica z imeni stolpcev, nato vrstica
                        za vsako konfiguracijo
                        Verjetnost zadetka je zapisana kot v oknu simulacije: na
                        tri decimalke, polovica navzgor, vedno z decimalno piko.
                        Izpis text kontrolni znak v podani vrednosti zapiše kot
                        \n, \t ali \xHH.
  --reuse               vsak zapis dobi še razdalje ponovne uporabe (različni
                        bloki od prejšnjega sklica na isti blok), krivuljo
                        zgrešitev polno asociativnega LRU za vsako število
                        blokov in delovno množico (τ = 1000, 10000, 100000);
                        json: ključi reuse_histogram [{distance, distance_to,
                        count}], miss_ratio_curve [{blocks, misses}],
                        working_set [{tau, mean, max}]; text: kratke tabele;
                        velja, kot da vsak dostop prinese svoj blok
  --reuse-output DATOTEKA
                        z --output csv gredo podatki --reuse v to datoteko
                        (tedaj obvezna)
  -h, --help            ta pomoč
  --version             različica programa

Vsaka možnost sprejme vrednost tudi za "=" (--seed=7).

Izhodna koda:
  0  končano
  1  rezultatov, pomoči ali različice ni bilo mogoče izpisati (sporočilo pove
     razlog)
  2  napačna možnost ali nastavitev (sporočilo jo imenuje)
  3  sledi ali datoteke z nastavitvami ni mogoče prebrati (datoteka, vrstica,
     razlog)
  130, 143
     tek je prekinil SIGINT (Ctrl+C) ali SIGTERM; izpisane so konfiguracije,
     ki so se končale, opomba pove, katere se niso

Primer:
  predpomnilnik-cli --set Organization=orDirect --sweep CacheSize=1k,2k,4k \
                    --seed 1 --output csv
)";
}

// Three adjacent literals that the compiler joins into one, so the view covers the name, the
// version and the line end without any run-time work. This needs PREDPOMNILNIK_VERSION to be a
// string literal with its quotes: defined as "X" it gives "predpomnilnik-cli X" and a newline,
// while a bare X would not compile. A build that leaves the macro undefined stops earlier, at the
// #error above.
std::string_view VersionText() {
  // The space between the first literal and the macro's name is needed: written together, the name
  // would be read as the suffix of a user-defined literal and not be expanded. The space inside
  // the quotes is the one that is printed. The newline is part of the text, so the caller adds
  // none.
  return "predpomnilnik-cli " PREDPOMNILNIK_VERSION "\n";
}

-- Single-object reads, identifiers, codes and checks.
SELECT plan(32);
SELECT lives_ok($$SELECT * FROM zel.sp_setapprole(name1 => 'WorkGroup', name2 => 'Wq4tNo8Ld', encrypt => 'none', fcreatecookie => true)$$, 'activated');

-- a district's own chain as the session's first full identifier (nothing cached yet)
SELECT is((SELECT "AdrID" FROM zel.adrGetFullAdrId(codeup => 'c643r34t001d02')), 'c643r34t001d02i004',
          'full identifier of a district, first in the session');

-- an element by id, by codes, and not found
SELECT is((SELECT row("id_elemAdr", "CodeUp", "CodeAdr", "AdrId", "id_level", naim, "OrgAward", "NumAward", "DateAward", "id_attr", "Comment")::text
             FROM zel.adrGetElemAdr(id_elemadr => 11)),
          '(11,c643r34t001,s0001,c643r34t001s0001i004,70,Ленина,1,15,1950-01-01,126,"главная улица")', 'street by id');
SELECT is((SELECT "id_elemAdr" FROM zel.adrGetElemAdr(id_elemadr => 0, codeup => 'c643r34t001', codeadr => 's0004')), 14,
          'street by its codes when the id is 0');
SELECT is((SELECT count(*) FROM zel.adrGetElemAdr(id_elemadr => 99999)), 0::bigint, 'unknown id: no row (not found)');
SELECT is((SELECT count(*) FROM zel.adrGetElemAdr(id_elemadr => NULL, codeup => 'c643r34t001', codeadr => 's0999')), 0::bigint,
          'unknown codes: no row');
SELECT is((SELECT row("id_parent", "DateLikv", "MotiveLikv", "OrgLikv", "NumLikv")::text FROM zel.adrGetElemAdr(id_elemadr => 38)),
          '(37,,0,,)', 'readdressed house knows its predecessor');

SELECT is((SELECT row(id_attr, naim, "FullNaim", "ShowMode", "Levels")::text FROM zel.adrGetAttribute(id_attr => 126)),
          '(126,ул.,улица,1,4)', 'attribute');
SELECT is((SELECT count(*) FROM zel.adrGetAttribute(id_attr => 5)), 0::bigint, 'unknown attribute');
SELECT is((SELECT row("Naim", "FullNaim")::text FROM zel.adrGetOrgan(id_org => 2)), '(Гордума,"Городская дума Заречного")', 'organisation');
SELECT is((SELECT row("FullNaim", "FullNaimRP", "NaimEng", "CodeA2", "CodeA3")::text FROM zel.adrGetOnlyExtCountry(id_elemadr => 1)),
          '("Российская Федерация","Российской Федерации",Russia,RU,RUS)', 'country data');
SELECT is((SELECT "Concernment" FROM zel.adrGetOnlyExtCity(id_elemadr => 4)), 20, 'city significance');
SELECT is((SELECT "ShortNaim" FROM zel.adrGetOnlyExtRajon(id_elemadr => 5)), 'Центр.', 'district short name');
SELECT is((SELECT row(prefix, "ExchStr", "Act", spravka)::text FROM zel.adrGetOnlyExtStreet(id_elemadr => 20)),
          '("",Малая,0,"")', 'street data');
SELECT is((SELECT row("Litera", "ZIPCode", "Act", building, "LiteraType", "BuildType")::text FROM zel.adrGetOnlyExtHome(id_elemadr => 33)),
          '(А,400001,0,"",0,)', 'house data: litera type stored one lower, no building type is Null');
SELECT is((SELECT count(*) FROM zel.adrGetOnlyExtHome(id_elemadr => 11)), 0::bigint, 'a street has no house data');
SELECT is((SELECT row("ServiceChar", "Version")::text FROM zel.adrGetServiceChar()), '(00,1.3)', 'service characters and version');

-- full identifiers: the district is put in when the element lies in exactly one
SELECT is(ARRAY(SELECT (SELECT "AdrID" FROM zel.adrGetFullAdrId(codeup => c)) FROM unnest(ARRAY[
            'c643r34t001s0004', 'c643r34t001s0001', 'c643r34t001s0001h0000002', 'c643r34t001s0001h0000003',
            'c643r34t001d01', 'c643r34t001v001s0001h0000001', 'c643r34t001', '']) c),
          ARRAY['c643r34t001d01s0004i004', 'c643r34t001s0001i004', 'c643r34t001d02s0001h0000002i004',
                'c643r34t001s0001h0000003i004', 'c643r34t001d01i004', 'c643r34t001d01v001s0001h0000001i004',
                'c643r34t001i004', ''],
          'full identifiers');

-- next code: the highest number used, liquidated elements included
SELECT is(ARRAY(SELECT (SELECT "CodeAdr" FROM zel.adrGetCodeAdr(leveladr => l, codeup => c))
                  FROM (VALUES (70, 'c643r34t001'), (80, 'c643r34t001s0001'), (50, 'c643r34t001'),
                               (80, 'c643r34t001s0009'), (10, 'ignored'), (60, 'c643r34t002')) v(l, c)),
          ARRAY[10, 7, 2, 0, 643, 0], 'highest codes in use');

-- level masks under a chain
SELECT is(ARRAY(SELECT (SELECT "RETURN_VALUE" FROM zel.adrCheckLevelAdr(codeup => c))
                  FROM unnest(ARRAY['', 'c643', 'c643r34', 'c643r34t001', 'c643r34t001s0001', 'c643r34t001v001',
                                    'c643r34t001s0001h0000001', 'c999']) c),
          ARRAY[256, 128, 32, 16 + 8 + 4, 2, 4, 0, 0], 'levels present under a chain');

SELECT is((SELECT "Kol" FROM zel.adrCheckChildren(codeup => 'c643r34t001s0001')), 7, 'subordinates of a street');
SELECT is((SELECT "Kol" FROM zel.adrCheckChildren(codeup => 'c643r34t001s0009')), 0, 'a street without houses');
SELECT is((SELECT "ParentQuant" FROM zel.adrCheckParent(id_elemadr => 15)), 1, 'a renamed street has a successor');
SELECT is((SELECT "ParentQuant" FROM zel.adrCheckParent(id_elemadr => 16)), 0, 'the new street has none');

-- districts of an element
SELECT is((SELECT row("RETURN_VALUE", id_rajon)::text FROM zel.adrGetRajonEA(codeadr => 's0001', leveladr => 70, codeup => 'c643r34t001', dateaward => '2024-01-01', id_rajon => 0)),
          '(2,0)', 'a street in two districts');
SELECT is((SELECT row("RETURN_VALUE", id_rajon)::text FROM zel.adrGetRajonEA(codeadr => 's0004', leveladr => 70, codeup => 'c643r34t001', dateaward => '2024-01-01', id_rajon => 0)),
          '(1,5)', 'a street in one district');
SELECT is((SELECT row("RETURN_VALUE", id_rajon)::text FROM zel.adrGetRajonEA(codeadr => 's0010', leveladr => 70, codeup => 'c643r34t001', dateaward => '2024-01-01', id_rajon => 0)),
          '(0,0)', 'a street without district');
SELECT is((SELECT "RETURN_VALUE" FROM zel.adrGetRajonEA(codeadr => 's0001', leveladr => 70, codeup => 'c643r34t001', dateaward => '1965-01-01')),
          0, 'districts not yet formed on the date do not count');

-- the address procedure: registry elements and ids
SELECT is((SELECT row("AdrStr", id_country, id_region, id_area, id_city, id_rajon, id_settlement, id_street, id_home)::text
             FROM zel.adrGetFastAddress2(a_ident => 'c643r34t001d01s0001h0000001f00012i004', dateadr => '2024-01-01', tipshow => 1,
                                         adrout => '/f166;', fmtstring => '%zip%ci2%ra2%st2%ho2%rm2', charsepar => ', ')),
          '("400001, г. Заречный, Центральный р-н, ул. Ленина, д. 1, кв. 12",1,2,0,3,5,0,11,31)', 'full address with district and flat');
SELECT is((SELECT row("AdrStr", id_city, id_street, id_home)::text
             FROM zel.adrGetFastAddress2(a_ident => 'c999r01t001i004', fmtstring => '%ci2', charsepar => ', ')),
          '("",0,0,0)', 'unknown identifier: one row of zero ids');
SELECT is((SELECT "AdrStr" FROM zel.adrGetFastAddress2(a_ident => '643' || '34' || '000' || '001' || '00' || '000' || '0001' || '0000003' || '00' || '3', tipshow => 0,
                                                        fmtstring => '%ci2%st2%ho2', charsepar => ', ')),
          'г. Заречный, ул. Ленина, д. 3 а', 'positional identifier');
SELECT is((SELECT "AdrStr" FROM zel.adrGetFastAddress2(a_ident => 'c643r34t001s0001h0000004i004', adrout => '/z999999;',
                                                        fmtstring => '%zip%ho2', charsepar => ', ')),
          '999999, д. 5, корп. 2', 'a house without postal code takes the one of the external string');
SELECT * FROM finish();

-- History: renaming, readdressing, union, separation, links removed,
-- liquidation carried down, previous names, history rows; house search and
-- free-text search.
SELECT plan(31);
SELECT lives_ok($$SELECT * FROM zel.sp_setapprole(name1 => 'WorkGroup', name2 => 'Wq4tNo8Ld', encrypt => 'none', fcreatecookie => true)$$, 'activated');

-- history rows of a renamed street and of a readdressed house
SELECT is((SELECT string_agg(concat_ws('|', "AdrStr_Parent", "AdrStr", "MotiveLikv", "NumLikv", "DateAward", "FullAdrId", id_parent, id_elemadr), ' ; ')
             FROM zel.adrGetHistory_By_Adr(id_adr => 16, fulladr => true, fmtstring => '%se2%st2%ho2', charsepar => ', ')),
          '|ул. Сталина|0|1950-01-01|c643r34t001s0005i004|0|15 ; ул. Сталина|ул. Победы|2|117|1961-11-10|c643r34t001d01s0006i004|15|16',
          'renamed street: its first award and the renaming');
SELECT is((SELECT string_agg(concat_ws('|', "AdrStr_Parent", "AdrStr", "Type_relation", "DateLikv"), ' ; ')
             FROM zel.adrGetHistory_By_Adr(id_adr => 0, address => 'c643r34t001s0001h0000007i004', fulladr => false,
                                           fmtstring => '%st2%ho2', charsepar => ', ')),
          '|ул. Ленина, д. 12|0|2015-03-01 ; ул. Ленина, д. 12|пр-кт Мира, д. 7|3',
          'readdressed house found by its address identifier');
SELECT is((SELECT count(*) FROM zel.adrGetHistory_By_Adr(id_adr => 99999)), 0::bigint, 'unknown element: no history');
SELECT is((SELECT string_agg("FullAdrId", ',' ORDER BY "FullAdrId") FROM zel.adrGetHistory_By_Adr(id_adr => 40, fulladr => false, fmtstring => '%st2%ho2', charsepar => ', ')),
          'c643r34t001d01s0006h0000001i004,c643r34t001s0005h0000001i004', 'moved house: both addresses');

-- previous names
SELECT is((SELECT string_agg(concat_ws('|', "Naim", "NaimWithAttr", "Type_relation", "Depth", "DateLikv"), ',') FROM zel.adrViewPrevious(id_elemadr => 16, typeshow => 0)),
          'Сталина|ул. Сталина|2|1|1961-11-10', 'previous names as rows');
SELECT is((SELECT "ObjectString" FROM zel.adrViewPrevious(id_elemadr => 16, typeshow => 1)), 'ул. Сталина (до 10.11.1961)', 'previous names as text');
SELECT is((SELECT "ObjectString" FROM zel.adrViewPrevious(id_elemadr => 16, typeshow => 2)), 'ул. Сталина (до 10.11.1961)', 'any other kind gives the text');
SELECT is((SELECT "ObjectString" FROM zel.adrViewPrevious(id_elemadr => 11, typeshow => 1)), '', 'no previous names: empty text');

-- renaming as the maintenance forms do it: the new street first, then the old one is renamed
CREATE TEMP TABLE nw AS SELECT * FROM zel.adrUpdElemAdr(opkod => 0, id_level => 70, codeup => 'c643r34t001', naim => 'Мирная',
  id_attr => 126, id_parent => 14, dateaward => '2024-05-05', numaward => '77', orgaward => 2);
SELECT is((SELECT type_relation FROM adr.elem_link WHERE id_parent = 14), 2::smallint, 'the new element is linked to the old one');
SELECT lives_ok($$SELECT * FROM zel.adrRenameElemAdr(id_elemadr => 14, orglikv => 2, numlikv => '77', datelikv => '2024-05-05', motivelikv => 2)$$, 'renamed');
SELECT is((SELECT row(date_likv, num_likv, org_likv, motive_likv)::text FROM adr.elem WHERE id_elemadr = 14), '(2024-05-05,77,2,2)', 'old name liquidated by the decree');
SELECT is((SELECT "ParentQuant" FROM zel.adrCheckParent(id_elemadr => 14)), 1, 'the old name has a successor');
SELECT throws_ok($$SELECT * FROM zel.adrRenameElemAdr(id_elemadr => 99999, datelikv => '2024-05-05')$$, '23503', NULL, 'renaming a missing element');
-- a readdressing: the old house liquidated first with motive 3, then the new one saved with its predecessor
SELECT lives_ok($$SELECT * FROM zel.adrUpdElemAdr(opkod => 1, id_elemadr => 36, id_level => 80, codeup => 'c643r34t001s0001', codeadr => 'h0000006',
  naim => '10', id_attr => 26, datelikv => '2024-02-02', numlikv => '9', motivelikv => 3, dateaward => '1950-01-01')$$, 'old house liquidated');
CREATE TEMP TABLE nh AS SELECT * FROM zel.adrUpdElemAdr(opkod => 0, id_level => 80,
             codeup => 'c643r34t001s0006', naim => '20', id_attr => 26, id_parent => 36, dateaward => '2024-02-02');
SELECT is((SELECT id_parent FROM adr.elem WHERE id_elemadr = (SELECT "RETURN_VALUE" FROM nh)), 36, 'the new house has its predecessor');
SELECT is((SELECT type_relation FROM adr.elem_link WHERE id_elemadr = (SELECT "RETURN_VALUE" FROM nh) AND id_parent = 36), 3::smallint,
          'the link is a readdressing');

-- union and separation
SELECT lives_ok($$SELECT * FROM zel.adrUpdUnionEA(id_elemadr1 => 12, id_elemadr2 => 20, typeoper => 4)$$, 'union link');
SELECT lives_ok($$SELECT * FROM zel.adrUpdUnionEA(id_elemadr1 => 13, id_elemadr2 => 20, typeoper => 4)$$, 'second union link');
SELECT is((SELECT string_agg(id_parent || ':' || type_relation, ',' ORDER BY id_parent) FROM adr.elem_link WHERE id_elemadr = 20), '12:4,13:4', 'two streets united into one');
SELECT throws_ok($$SELECT * FROM zel.adrUpdUnionEA(id_elemadr1 => 12, id_elemadr2 => 31, typeoper => 5)$$, '22023', NULL, 'elements of different levels');
SELECT throws_ok($$SELECT * FROM zel.adrUpdUnionEA(id_elemadr1 => 12, id_elemadr2 => 13, typeoper => 0)$$, '22023', NULL, 'no kind of operation');
SELECT lives_ok($$SELECT * FROM zel.adrDelHistory(id_elemadr => 20, id_parent => 13, type_relation => 4)$$, 'link removed');
SELECT is((SELECT string_agg(id_parent::text, ',') FROM adr.elem_link WHERE id_elemadr = 20), '12', 'only that link');
SELECT lives_ok($$SELECT * FROM zel.adrDelHistory(id_elemadr => 16, id_parent => 15, type_relation => 2)$$, 'renaming link removed');
SELECT is((SELECT id_parent FROM adr.elem WHERE id_elemadr = 16), NULL, 'the predecessor of the element goes with it');

-- liquidation carried down
SELECT is((SELECT "RETURN_VALUE" FROM zel.adrUpdLikvChild(codeadr => 'v001', codeup => 'c643r34t001', orglikv => 1, numlikv => '5',
             datelikv => '2024-03-03', motivelikv => 1)), 2, 'settlement liquidated: its street and house');
SELECT is((SELECT count(*) FROM adr.elem WHERE codeup LIKE 'c643r34t001v001%' AND date_likv = '2024-03-03' AND num_likv = '5'), 2::bigint,
          'subordinates carry the decree');
SELECT is((SELECT "RETURN_VALUE" FROM zel.adrUpdLikvChild(codeadr => 'v001', codeup => 'c643r34t001', datelikv => '2024-04-04',
             olddatelikv => '2024-03-03', motivelikv => 1)), 2, 'a new date replaces the one carried down');
SELECT is((SELECT "RETURN_VALUE" FROM zel.adrUpdLikvChild(codeadr => 'v001', codeup => 'c643r34t001', datelikv => NULL,
             olddatelikv => '2024-04-04')), 2, 'no date: the liquidation carried down is lifted');
SELECT is((SELECT count(*) FROM adr.elem WHERE codeup LIKE 'c643r34t001v001%' AND date_likv IS NOT NULL), 0::bigint, 'alive again');
SELECT * FROM finish();

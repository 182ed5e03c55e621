-- The demo company books to Navision's interface tables in its own database, a target that needs
-- no converter program (kexc settings set TypUcto Helios switches to one that does). Navision takes
-- no sales line without a partner code, so its sales to walk-in customers for cash carry the code
-- of one cash customer. Load after the demo data (kexc demo-data writes the documents anew).
UPDATE keximpl SET ucet = 'Navision' WHERE popis = 'TypUcto';
INSERT INTO adresarbor (kodpar, uctoskupina) VALUES ('HOTOVOST', 'TUZEMSKO')
  ON DUPLICATE KEY UPDATE uctoskupina = VALUES(uctoskupina);
UPDATE vn SET kodpar = 'HOTOVOST' WHERE kodpar = '';
UPDATE vu SET kodpar = 'HOTOVOST' WHERE kodpar = '';

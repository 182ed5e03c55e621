-- Settings of the demo company over the installation's defaults (load after sql/keximpl.sql):
-- the consumption of mixtures, feed mixtures and calculations is booked as costs.
UPDATE keximpl SET ucet = 'A'
 WHERE popis IN ('UctovatNakladyKA', 'UctovatNakladySmesi', 'UctovatNakladyKrmsmesi');
-- The demo exports to Navision's interface tables in its own database: a target that needs no
-- converter program (kexc settings set TypUcto Helios switches to one that does).
UPDATE keximpl SET ucet = 'Navision' WHERE popis = 'TypUcto';
